/*
 * Drives the provider adapters against a stub server and checks both directions: the exact request
 * each kind sends, and how answers, statuses and broken streams turn into deltas, an Ending or a
 * ProviderError. Most tests script the stub with follows, call ask, then look at the collected
 * answer and the requests the stub recorded. The fixture's request, stop source and usage carry
 * over from one ask to the next, so tests that depend on a fresh state reset them. Adapters are
 * made anew from a kind, an address, a region and a key.
 */
#include "providers/adapter.h"

#include <openssl/x509.h>

#include "base/scope.h"
#include "support/expect.h"
#include "support/stub_provider.h"
#include "support/temp_folder.h"

namespace quelmor::providers {
namespace {

using enum ProviderKind;
using End = test::StubProvider::End;
using testing::Pair;

constexpr char kKey[] = "plainkey0123456789";

// Without an address the adapter falls back on what its kind provides. That is enough for tests
// that only render a payload and send nothing.
std::unique_ptr<ProviderAdapter> adapter_at(ProviderKind kind, std::optional<std::string> base_url,
                                            Region region = "eu", std::string_view key = kKey) {
  return adapter_for({.kind = kind, .base_url = base_url, .region = region}, SecretString(key));
}

class AdapterTest : public testing::Test {
 protected:
  // Text gathers in answer, which stays readable after an error is thrown. Usage is overwritten by
  // each report and not cleared here.
  Ending ask(const ProviderAdapter& adapter) {
    answer.clear();
    return adapter.stream(adapter.render_payload(request), stop.get_token(), [&](const StreamDelta& delta) {
      if (const auto* piece = std::get_if<Text>(&delta)) answer += piece->text;
      if (const auto* counts = std::get_if<TokenUsage>(&delta)) usage = *counts;
      // Lets a test stop the stream from inside its own callback, at a known point in the answer.
      if (answer.ends_with("stop here")) stop.request_stop();
    });
  }
  Ending ask(ProviderKind kind) { return ask(*adapter_at(kind, provider.url())); }

  test::StubProvider provider;
  ChatRequest request{"m", "Be brief.", {{Role::User, "Hi"}, {Role::Assistant, "Yes?"}}, 16000};
  std::stop_source stop;
  std::string answer;
  TokenUsage usage;
};

TEST_F(AdapterTest, EachKindSendsItsOwnFormatAndExactlyTheRenderedBytes) {
  // Members come in alphabetical order, content before role. The closing bracket ends the messages
  // list that each expected body opens.
  const std::string turns = R"({"content":"Hi","role":"user"},{"content":"Yes?","role":"assistant"}],)";
  const std::string openai_rest = R"(16000,"messages":[{"content":"Be brief.","role":"system"},)" + turns +
                                  R"("model":"m","stream":true,"stream_options":{"include_usage":true}})";
  const std::string bearer = std::string("Bearer ") + kKey;
  const struct {
    ProviderKind kind;
    std::string target, header, value, body;
  } cases[] = {
      {Anthropic, "/x/v1/messages", "x-api-key", kKey,
       R"({"inference_geo":"us","max_tokens":16000,"messages":[)" + turns +
           R"("model":"m","stream":true,"system":"Be brief."})"},
      {OpenAi, "/x/chat/completions", "authorization", bearer, R"({"max_completion_tokens":)" + openai_rest},
      {Mistral, "/x/chat/completions", "authorization", bearer, R"({"max_tokens":)" + openai_rest},
      {Google, "/x/v1beta/models/m:streamGenerateContent?alt=sse", "x-goog-api-key", kKey,
       R"({"contents":[{"parts":[{"text":"Hi"}],"role":"user"},{"parts":[{"text":"Yes?"}],"role":"model"}],)"
       R"("generationConfig":{"maxOutputTokens":16000},"systemInstruction":{"parts":[{"text":"Be brief."}]}})"}};

  for (const auto& expected : cases) {
    // The spaces and the trailing slashes must be trimmed, leaving /x in front of each target. The
    // region "us" shows up only in Anthropic's body, as inference_geo.
    const auto adapter = adapter_at(expected.kind, " " + provider.url() + "/x// ", "us");
    EXPECT_EQ(adapter->kind(), expected.kind);
    EXPECT_EQ(adapter->render_payload(request).body, expected.body);
    ask(*adapter);
    const auto sent = provider.requests().back();
    // The bytes on the wire are compared with the same text as the rendered payload, so nothing
    // may be added or reordered between rendering and sending.
    EXPECT_EQ(sent.body, expected.body);
    EXPECT_EQ(sent.target, expected.target);
    EXPECT_THAT(sent.headers, AllOf(Contains(Pair(expected.header, expected.value)),
                                    Contains(Pair("content-type", "application/json"))));
    EXPECT_EQ(sent.headers.count("user-agent"), 0u);
  }
}

TEST_F(AdapterTest, OptionalMembersAreSortedAtEveryDepth) {
  // The system prompt and the messages are empty, and the tool's schema has its members out of
  // order, even inside an array. The float 0.7f is widened to a double, hence 0.699999988079071 in
  // the bodies.
  request = {"m", "", {}, 5, 0.7f, {{"n", "d", json::parse(R"({"b":[{"y":1,"x":2}],"a":0})")}}};
  const std::string rest =
      R"("temperature":0.699999988079071,)"
      R"("tools":[{"description":"d","input_schema":{"a":0,"b":[{"x":2,"y":1}]},"name":"n"}]})";
  const auto body_of = [&](ProviderKind kind) { return adapter_at(kind, {})->render_payload(request).body; };
  EXPECT_EQ(body_of(Anthropic),
            R"({"max_tokens":5,"messages":[],"model":"m","stream":true,"system":"",)" + rest);
  // An empty system prompt adds no message here, whereas Anthropic's body keeps an empty system
  // member and Google's has no systemInstruction.
  EXPECT_THAT(body_of(Mistral), AllOf(HasSubstr(R"("messages":[],)"), EndsWith(rest)));
  EXPECT_EQ(body_of(Google),
            R"({"contents":[],"generationConfig":{"maxOutputTokens":5,"temperature":0.699999988079071}})");
}

TEST_F(AdapterTest, HowAnAnswerEndedIsToldInEveryFormat) {
  for (ProviderKind kind : {Anthropic, OpenAiCompatible, Google}) {
    SCOPED_TRACE(to_word(kind));
    for (const auto& [end, ending] : {std::pair{End::Complete, Ending::Complete},
                                      {End::TokenLimit, Ending::CutOff},
                                      {End::Unsaid, Ending::Unfinished}}) {
      provider.follows({.pieces = {"Grü", "ße"}, .end = end});
      EXPECT_EQ(ask(kind), ending);
      EXPECT_EQ(answer, "Grüße");
    }
    // Taking the counts out resets them, so the next kind cannot pass on numbers left by the one
    // before.
    EXPECT_EQ(std::exchange(usage, {}).output_tokens, provider.kTokensOut);

    // A content filter ends the answer after what it let through; a refusal of Anthropic's is an error.
    provider.follows({.pieces = {"Half"}, .end = End::Refusal});
    if (kind == Anthropic) {
      EXPECT_EQ(ERROR_OF(ask(kind)).code, "provider.refused");
    } else {
      EXPECT_EQ(ask(kind), Ending::Filtered);
    }
    EXPECT_EQ(answer, "Half");

    // An error in mid-stream must not take back the text that was already handed over.
    for (const auto& [end, code] :
         {std::pair{End::Overloaded, "provider.unavailable"}, {End::Dropped, "provider.network"}}) {
      provider.follows({.pieces = {"Half"}, .end = end});
      EXPECT_EQ(ERROR_OF(ask(kind)).code, code);
      EXPECT_EQ(answer, "Half");
    }
  }
}

TEST_F(AdapterTest, EveryStatusHasItsErrorAndNoRedirectIsFollowed) {
  // Each text is looked for in the error's code and message together, so a case may name either. A
  // 204 counts as a failure although it is a success status, for it brings no answer.
  const std::pair<int, const char*> cases[] = {{204, "provider.error: "},
                                               {307, "did not explain (status 307)"},
                                               {400, "request (status 400)"},
                                               {401, "provider.auth"},
                                               {402, "provider.out_of_credit"},
                                               {403, "provider.auth"},
                                               {404, "provider.bad_request"},
                                               {429, "provider.rate_limited"},
                                               {500, "provider.unavailable"},
                                               {501, "did not explain (status 501)"},
                                               {529, "temporarily down (status 529)"}};
  // Each reply points here with its Location header, so a followed redirect would leave a request
  // behind.
  const test::StubProvider elsewhere;
  for (const auto& [status, text] : cases) {
    provider.follows({.status = status, .headers = {{"Location", elsewhere.url()}}, .raw_body = ""});
    EXPECT_THAT(ERROR_OF(ask(Anthropic)).text(), HasSubstr(text));
    // Listing models goes through the same table of statuses as asking, here with another
    // provider.
    EXPECT_THAT(ERROR_OF(adapter_at(Google, provider.url())->list_models()).text(), HasSubstr(text));
  }
  EXPECT_THAT(elsewhere.requests(), IsEmpty());
}

TEST_F(AdapterTest, RetryAfterCountsOnlyAsWholeSeconds) {
  // A leading plus is accepted, so "+7" gives 7000 milliseconds. A fraction or a negative number
  // is not read in part but replaced by one second.
  for (const auto& [header, millis] :
       {std::pair{"120", 120'000u}, {"+7", 7000}, {"1.5", 1000}, {"-3", 1000}}) {
    provider.follows({.status = 429, .headers = {{"Retry-After", header}}});
    EXPECT_THAT([&] { ask(OpenAi); },
                testing::Throws<ProviderError>(Field(&ProviderError::retry_after_ms, millis)));
  }
}

TEST_F(AdapterTest, OnlyAPlainDetailThatIsNotTheKeyIsShown) {
  // The first detail shows that spaces, dots and underscores may pass. The others fail for their
  // punctuation, for their length of 41, and for containing the key. The last has only 26 plain
  // characters, so nothing but the key keeps it from being shown.
  const std::pair<std::string, std::string> cases[] = {{"odd_type v1.2", "(odd_type v1.2)"},
                                                       {"see: http://x", "(no details)"},
                                                       {std::string(41, 'a'), "(no details)"},
                                                       {std::string("bad key ") + kKey, "(no details)"}};
  for (const auto& [type, shown] : cases) {
    provider.follows({.raw_body = R"(data: {"error":{"type":")" + type + "\"}}"});
    EXPECT_THAT(ERROR_OF(ask(OpenAi)).message, HasSubstr(shown));
  }
}

TEST_F(AdapterTest, AStopEndsTheWaitForASilentProvider) {
  // The stub falls silent after the first piece. The callback in ask has requested the stop by
  // then, so the wait for the second piece must end by itself.
  provider.follows({.pieces = {"stop here", "never"}, .pause_after = 1});
  EXPECT_EQ(ERROR_OF(ask(Anthropic)).code, "provider.cancelled");
  EXPECT_EQ(answer, "stop here");

  // The stop source still holds its request, so this call fails before anything reaches the stub.
  EXPECT_EQ(ERROR_OF(ask(Anthropic)).code, "provider.cancelled");
  EXPECT_THAT(provider.requests(), SizeIs(1)) << "what is stopped already is not sent";

  // A stop cannot be taken back, so a new source is needed before the next request can go out.
  stop = {};
  provider.follows({.pause_at_once = true});
  const std::jthread user([&] {
    // Waiting for the second request to arrive makes sure that the stop meets a request already
    // sent, not one that is still to be sent.
    provider.wait_for_requests(2);
    stop.request_stop();
  });
  EXPECT_EQ(ERROR_OF(ask(Anthropic)).code, "provider.cancelled");
}

TEST_F(AdapterTest, TheKeyGoesToTheGivenAddressOrNowhere) {
  const std::string host = provider.url().substr(std::strlen("http://"));
  // An address without a scheme, schemes other than HTTP, and a port where nothing is expected to
  // listen. None may lead to the stub by a detour.
  for (const std::string& address :
       {host, "ftp://" + host, "file:///" + host, std::string("http://127.0.0.1:1")}) {
    EXPECT_EQ(ERROR_OF(ask(*adapter_at(Anthropic, address))).code, "provider.network") << address;
  }
  // The line break in the key would add a header to the request, so the request must fail unsent.
  EXPECT_EQ(ERROR_OF(ask(*adapter_at(OpenAi, provider.url(), "eu", "k\r\nHost: x"))).code,
            "provider.network");
  EXPECT_THAT(provider.requests(), IsEmpty());

  // The name has to stay a single path segment: the slash becomes %2F, é becomes %C3%A9, and the
  // question mark and hash are escaped, so they start neither a query nor a fragment.
  request.model = "../é?x#";
  ask(Google);
  EXPECT_EQ(provider.requests().back().target,
            "/v1beta/models/..%2F%C3%A9%3Fx%23:streamGenerateContent?alt=sse");
}

TEST_F(AdapterTest, AnUntrustedCertificateIsRefused) {
  const Handle<EVP_PKEY, EVP_PKEY_free> key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
  const Handle<X509, X509_free> certificate(X509_new());
  X509_NAME* name = X509_get_subject_name(certificate.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, bytes_of("127.0.0.1").data(), -1, -1, 0);
  // Issuer and subject are the same name and the key signs its own certificate, so no known
  // authority vouches for it. It is valid from a minute ago for an hour, which rules out the date
  // as the cause.
  X509_set_issuer_name(certificate.get(), name);
  X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -60);
  X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 3600);
  X509_set_pubkey(certificate.get(), key.get());
  X509_sign(certificate.get(), key.get(), EVP_sha256());

  httplib::SSLServer server(certificate.get(), key.get());
  // Binding before the thread starts makes the port known and lets early connections queue.
  const int port = server.bind_to_any_port("127.0.0.1");
  const std::jthread listener([&] { server.listen_after_bind(); });
  // Declared after the listener and so run before it is joined. Otherwise the join would wait for
  // a server that nobody stops.
  const OnExit stop_listening([&] { server.stop(); });
  EXPECT_THAT([&] { ask(*adapter_at(Anthropic, "https://127.0.0.1:" + std::to_string(port))); },
              testing::Throws<ProviderError>(AllOf(Field(&ProviderError::kind, ProviderError::Kind::Network),
                                                   Field(&ProviderError::detail, HasSubstr("certificate")))));
}

TEST_F(AdapterTest, ModelListsFollowEachProvidersRules) {
  // Gives each model as "id,name,limit " and then the target that was asked, so one string covers
  // both the parsing and the request.
  const auto listed = [&](ProviderKind kind, std::string body) {
    provider.follows({.raw_body = body});
    std::string models;
    for (const ModelInfo& model : adapter_at(kind, provider.url())->list_models()) {
      models += model.id + "," + model.display_name + "," + std::to_string(model.input_token_limit) + " ";
    }
    return models + provider.requests().back().target;
  };
  const std::string data =
      R"({"data":[{"id":"b","display_name":"B","max_input_tokens":7,"context_length":8},{"id":1},{"id":"a"}]})";
  // Anthropic's order is kept and its limit is max_input_tokens, 7. The OpenAI format is sorted by
  // id and takes context_length, 8. In both, an id that is not a string drops the entry, a missing
  // name falls back on the id, and a missing limit is 0.
  EXPECT_EQ(listed(Anthropic, data), "b,B,7 a,a,0 /v1/models");
  EXPECT_EQ(listed(OpenAi, data), "a,a,0 b,B,8 /models");
  EXPECT_EQ(listed(OpenAi, R"({"data":{}})"), "/models");
  // Repeated "models/" prefixes are all removed. Dropped are the speech model despite its
  // generateContent, the one that can only count tokens, and the one without a name. The rest is
  // sorted.
  EXPECT_EQ(listed(Google, R"({"models":[
      {"name":"models/models/b","displayName":"B","inputTokenLimit":9,"supportedGenerationMethods":["generateContent"]},
      {"name":"models/b-tts","supportedGenerationMethods":["generateContent"]},
      {"name":"models/c","supportedGenerationMethods":["countTokens"]},
      {"supportedGenerationMethods":["generateContent"]},
      {"name":"a","supportedGenerationMethods":["generateContent"]}]})"),
            "a,a,0 b,B,9 /v1beta/models?pageSize=200");
  EXPECT_EQ(ERROR_OF(listed(Anthropic, "<html>")).code, "provider.error");
}

TEST_F(AdapterTest, TheRelayPicksItsSideByTheModelAndUsesItsOwnCredential) {
  const test::ScopedVariable address("TW_RELAY_URL", provider.url() + "/");
  const test::ScopedVariable credential("TW_RELAY_CREDENTIAL", "relay-secret");
  // The region asked for is "us", but the relay reports "eu", and its request carries no
  // inference_geo.
  const auto relay = adapter_at(Quelmor, {}, "us");
  EXPECT_EQ(relay->region(), "eu");
  // The choice heeds case: "claude" goes to the Anthropic side, "Claude" to the OpenAI side.
  for (const char* model : {"claude", "Claude"}) {
    request.model = model;
    ask(*relay);
  }
  relay->list_models();

  const auto sent = provider.requests();
  EXPECT_EQ(sent.at(0).target, "/api/hosted/anthropic/v1/messages");
  EXPECT_THAT(sent.at(0).headers, AllOf(Contains(Pair("x-api-key", "relay-secret")),
                                        Contains(Pair("anthropic-version", "2023-06-01"))));
  EXPECT_THAT(sent.at(0).body, Not(HasSubstr("inference_geo")));
  EXPECT_EQ(sent.at(1).target, "/api/hosted/openai/chat/completions");
  EXPECT_THAT(sent.at(1).headers, Contains(Pair("authorization", "Bearer relay-secret")));
  EXPECT_EQ(sent.at(2).target, "/api/hosted/anthropic/v1/models");

  // Each variable is unset alone while the other keeps its value, which shows that both are
  // needed. The error comes from making the adapter, before any request.
  for (const char* variable : {"TW_RELAY_URL", "TW_RELAY_CREDENTIAL"}) {
    const test::ScopedVariable unset(variable, std::nullopt);
    EXPECT_EQ(ERROR_OF(adapter_at(Quelmor, {})).code, "provider.bad_request");
  }
}

TEST(AdapterChoice, SomeRecordsHaveNoAdapter) {
  EXPECT_EQ(ERROR_OF(adapter_at(Ollama, "http://localhost")).code, "provider.unsupported");
  // An address of blanks counts as none, and this kind has no default to fall back on.
  EXPECT_THAT(ERROR_OF(adapter_at(OpenAiCompatible, " ")).message,
              HasSubstr("(this provider needs a base URL)"));
}

}
}
