// The service with a model in its models folder, and without one: what /health says, and that a model it
// cannot read leaves it running on its rules.
#include "base/text.h"
#include "service_test.h"
#include "support/temp_folder.h"

namespace quelmor::sidecar {
namespace {

const fs::path kTinyModel = fs::path(MODEL_DATA) / "tiny-distilbert";

// The service as installed, with its models in the folder given.
SidecarProcess start_with_models(const fs::path& models) {
  const fs::path resources = sidecar::bundled().value();
  return SidecarProcess::start(
      {.program = resources / "sidecar/tw-sidecar", .folder = resources, .env = {{"TW_MODELS_DIR", models}}},
      std::chrono::seconds(60));
}

// A models folder holding a copy of the tiny model as the preferred model, with one file replaced.
fs::path models_with(const test::TempFolder& models, const std::string& file = "",
                     const std::string& content = "") {
  const fs::path folder = models / "distilbert-NER";
  fs::create_directories(folder);
  for (const auto& entry : fs::directory_iterator(kTinyModel))
    fs::copy_file(entry.path(), folder / entry.path().filename());
  if (!file.empty()) test::write_file(folder / file, content);
  return models.path();
}

TEST(ModelService, SaysWhetherItsModelJoinsItsRules) {
  const test::TempFolder empty, present, spoilt;
  const auto alone = start_with_models(empty.path()).client().health();
  EXPECT_EQ(alone.detector, "rules");
  EXPECT_EQ(alone.names_model, std::nullopt);
  const auto joined = start_with_models(models_with(present)).client().health();
  EXPECT_EQ(joined.detector, "model+rules");
  EXPECT_EQ(joined.names_model, "distilbert-NER");
  const SidecarProcess refused = start_with_models(models_with(spoilt, "model.safetensors", "truncated"));
  auto client = refused.client();
  EXPECT_EQ(client.health().detector, "rules");
  EXPECT_EQ(client.health().names_model, std::nullopt);
  EXPECT_THAT(client.detect("Zoë Müller wrote.", Sensitivity::Standard, std::array{EntityType::Person}),
              ElementsAre(Field(&Span::text, "Zoë Müller")));
}

// Whatever the random model guesses, the service answers every text, and each guess lies on the text.
TEST(ModelService, AnswersHostileTextsWithTheModel) {
  const test::TempFolder models;
  const SidecarProcess service = start_with_models(models_with(models));
  auto client = service.client();
  std::string long_text;
  while (long_text.size() < 200'000)
    long_text += "Ｍｉｃｈａｅｌ met Zoë in 東京 👨‍👩‍👧 on Monday. ";
  for (const std::string& text : {std::string(), std::string(5000, 'a'), long_text,
                                  std::string("\x01\x02\xff\xfe binary \x80", 14), std::string(300, '.')}) {
    for (const Span& span :
         client.detect(text, Sensitivity::High, std::array{EntityType::Person, EntityType::Org})) {
      ASSERT_LE(span.end, text.size());
      EXPECT_EQ(span.text, text.substr(span.start, span.end - span.start));
    }
  }
}

}
}
