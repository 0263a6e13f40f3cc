// Which named-entity model the service runs: the first of its known models whose folder lies in the
// models folder (TW_MODELS_DIR, or the bundle's Resources/models).
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string_view>

#include "model/encoder.h"

namespace quelmor::sidecar {

// By preference; the first is the one that the build fetches (cmake/models.cmake pins them all).
inline constexpr std::array<std::string_view, 2> kNameModels{"distilbert-NER", "bert-base-NER"};

// The folder of the model to run, or none when the service has none.
std::optional<std::filesystem::path> name_model_folder();

// How the service runs the model of that folder's name: in 8-bit integers only where its quality holds,
// measured both ways by bench/names_bench.cpp and by the detection bench. For distilbert-NER it held on
// the news in English, Spanish and Dutch (entity F1 within 0.01), but not on letters written by hand in
// other languages: in 8 bits it cut names at their small words ("Maria | das | Graças Nogueira", "Quinta do
// Vale Fundo, Lda." as two firms), so every name model runs in floats.
model::Precision name_model_precision(std::string_view name);

}
