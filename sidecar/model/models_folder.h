// Where the service finds the models that it may run: the folder that TW_MODELS_DIR names, or else the
// bundle's Resources/models.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

namespace quelmor::model {

std::optional<std::filesystem::path> models_folder();

// The folder of the first of the names, by preference, that the models folder holds.
std::optional<std::filesystem::path> first_model_of(std::span<const std::string_view> names);

}
