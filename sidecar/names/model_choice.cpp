#include "names/model_choice.h"

#include "base/files.h"

namespace quelmor::service {

std::optional<std::filesystem::path> name_model_folder() {
  std::optional<fs::path> models;
  if (const auto given = files::environment("TW_MODELS_DIR"); given && !given->empty()) {
    models = fs::path(*given);
  } else if (const auto resources = files::resources_folder()) {
    models = *resources / "models";
  }
  if (!models) return std::nullopt;
  for (const std::string_view name : kNameModels) {
    if (files::is_folder(*models / name)) return *models / name;
  }
  return std::nullopt;
}

}
