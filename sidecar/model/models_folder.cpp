/*
 * Looks up the models folder afresh on each call, and within it the first of the given names that
 * is a folder.
 */
#include "model/models_folder.h"

#include "base/files.h"

namespace quelmor::model {

std::optional<std::filesystem::path> models_folder() {
  // A variable set to nothing counts as unset; a path given is returned without a check that it
  // exists.
  if (const auto given = files::environment("TW_MODELS_DIR"); given && !given->empty())
    return fs::path(*given);
  if (const auto resources = files::resources_folder()) return *resources / "models";
  return std::nullopt;
}

std::optional<std::filesystem::path> first_model_of(std::span<const std::string_view> names) {
  const auto models = models_folder();
  if (!models) return std::nullopt;
  for (const std::string_view name : names) {
    if (files::is_folder(*models / name)) return *models / name;
  }
  return std::nullopt;
}

}
