// The program's own origin, the only one that the web view may show and the bridge may answer.
#pragma once

#include <string_view>

namespace quelmor::shell {

inline constexpr char kScheme[] = "quelmor";
inline constexpr std::string_view kOrigin = "quelmor://app";
inline constexpr char kPageAddress[] = "quelmor://app/index.html";

constexpr bool is_own_address(std::string_view address) {
  return address.starts_with(kOrigin) && address.substr(kOrigin.size()).starts_with('/');
}

}
