// Which named-entity model the service runs: the first of its known models whose folder lies in the
// models folder (TW_MODELS_DIR, or the bundle's Resources/models).
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string_view>

namespace quelmor::sidecar {

// By preference; the first is the one that the build fetches (cmake/models.cmake pins them all).
inline constexpr std::array<std::string_view, 2> kNameModels{"distilbert-NER", "bert-base-NER"};

// The folder of the model to run, or none when the service has none.
std::optional<std::filesystem::path> name_model_folder();

}
