/*
 * Picks the folder of the first known model found, and floats for every model.
 */
#include "names/model_choice.h"

#include "model/models_folder.h"

namespace quelmor::sidecar {

std::optional<std::filesystem::path> name_model_folder() {
  return model::first_model_of(kNameModels);
}

model::Precision name_model_precision(std::string_view /*name*/) {
  return model::Precision::Float32;
}

}
