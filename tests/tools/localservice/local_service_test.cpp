/*
 * Runs the local service inside the test on a loopback port and talks to it over real HTTP. A
 * small holder starts the service, remembers its port and hands out clients; two helpers turn a
 * result into a status or JSON, so that a missing answer fails a comparison instead of crashing.
 * The tests cover the built-in answers, the identity rules, scripted answers and the request
 * journal. The last one runs the program itself and looks at its exit code.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <string>

#include "support/temp_dir.hpp"
#include "tools/localservice/local_service.hpp"

using localservice::Answer;
using localservice::LocalService;

namespace {

struct Running {
    explicit Running(localservice::AnswerTable answers = {},
                     std::optional<std::filesystem::path> journal = std::nullopt)
        : service(std::move(answers), std::move(journal)) {
        // Port 0 lets the system pick a free one, so a busy port cannot fail the tests. start()
        // returns the port taken, and the clients need it.
        port = service.start(0);
    }
    httplib::Client client() { return httplib::Client("127.0.0.1", port); }
    LocalService service;
    int port = -1;
};

// -1 stands for no answer at all, which no HTTP status can equal.
int statusOf(const httplib::Result& result) {
    return result ? result->status : -1;
}

// The false turns a parse error into a discarded value instead of an exception; no answer becomes
// null. Neither equals an expected object.
nlohmann::json jsonOf(const httplib::Result& result) {
    return result ? nlohmann::json::parse(result->body, nullptr, false) : nlohmann::json();
}

TEST(LocalService, AnswersEveryEndpointOnLoopback) {
    Running s;
    ASSERT_GT(s.port, 0);
    EXPECT_EQ(s.service.baseUrl(), "http://127.0.0.1:" + std::to_string(s.port));
    httplib::Client c = s.client();
    EXPECT_EQ(jsonOf(c.Get("/mini/login/login?dataVersion=0&gameVersion=1")), LocalService::loginAnswer());
    for (const char* record :
         {"/mini/events/levelRecord", "/mini/events/customCheckpointRecord", "/mini/events/adRecord"})
        EXPECT_EQ(jsonOf(c.Post(record, "{}", "application/json")), nlohmann::json({{"code", 200}})) << record;
    const std::string docs = "/comm/company/pomeru/app/src/main/assets/";
    auto privacy = c.Get(docs + "privacypolicy.txt");
    ASSERT_TRUE(privacy);
    EXPECT_EQ(privacy->body, LocalService::privacyText());
    // Three pages exist; asking for a fourth checks that the numbering ends with a 404.
    for (int page = 1; page <= 4; ++page) {
        auto image = c.Get(docs + "agreement_" + std::to_string(page) + ".jpg");
        EXPECT_EQ(statusOf(image), page <= 3 ? 200 : 404) << page;
        if (page <= 3 && image) {
            // ff d8 is the marker a JPEG begins with.
            EXPECT_EQ(image->body.substr(0, 2), "\xff\xd8") << "a JPEG";
        }
    }
    EXPECT_EQ(statusOf(c.Get("/nowhere")), 404);
}

TEST(LocalService, VerificationPassesOnceACheckMeetsTheIdentityRules) {
    Running s;
    httplib::Client c = s.client();
    // The plain return type copies the value out of the temporary JSON, so the status outlives the
    // parsed answer.
    auto status = [&](const httplib::Result& r) { return jsonOf(r)["data"]["authenticationStatus"]; };
    auto query = [&](const std::string& uuid) {
        return status(c.Get("/app/antiAddiction/authenticationQuery?uuid=" + uuid));
    };
    auto check = [&](nlohmann::json body) {
        return status(c.Post("/app/antiAddiction/authenticationCheck", body.dump(), "application/json"));
    };
    // 3 is the answer before a check has passed, 2 a refused check and 0 a pass. Refused checks
    // leave the query at 3, and a pass holds for its own uuid alone.
    EXPECT_EQ(query("u1"), 3);
    EXPECT_EQ(check({{"idNum", "11010519491231002X"}, {"realName", ""}, {"uuid", "u1"}}), 2) << "no name";
    EXPECT_EQ(check({{"idNum", "110105194912310021"}, {"realName", "张三"}, {"uuid", "u1"}}), 2) << "checksum";
    EXPECT_EQ(query("u1"), 3);
    EXPECT_EQ(check({{"idNum", "11010519491231002X"}, {"realName", "张三"}, {"uuid", "u1"}}), 0);
    EXPECT_EQ(query("u1"), 0);
    EXPECT_EQ(query("u2"), 3) << "per uuid";
}

TEST(LocalService, IdentityRules) {
    // The first 17 digits, weighted and summed, give 167; 167 % 11 is 2, and the check character
    // for 2 is X. That is why the same number ending in 1 fails.
    EXPECT_TRUE(localservice::identityNumberValid("11010519491231002X"));
    EXPECT_TRUE(localservice::identityNumberValid("11010519491231002x"));
    EXPECT_FALSE(localservice::identityNumberValid("110105194912310021")) << "check character";
    EXPECT_FALSE(localservice::identityNumberValid("99010519491231002X")) << "region";
    EXPECT_FALSE(localservice::identityNumberValid("110105199902300000")) << "30 February";
    // The older form of 15 digits has a two-digit year and no check character; one digit less is
    // refused.
    EXPECT_TRUE(localservice::identityNumberValid("110105491231002"));
    EXPECT_FALSE(localservice::identityNumberValid("11010549123100"));
}

TEST(LocalService, AnswersFromAFileAreServedInTurnTheLastRepeating) {
    std::string error;
    auto table = localservice::parseAnswers(
        R"({"/mini/login/login":[{"status":500,"text":"busy"},{"status":200,"json":{"code":200}}]})", error);
    ASSERT_TRUE(table) << error;
    Running s(*table);
    httplib::Client c = s.client();
    // The table is keyed by the path alone, so the query string does not keep this request from
    // the first answer.
    auto first = c.Get("/mini/login/login?dataVersion=0");
    EXPECT_EQ(statusOf(first), 500);
    EXPECT_EQ(first->body, "busy");
    for (int i = 0; i < 2; ++i) EXPECT_EQ(jsonOf(c.Get("/mini/login/login")), nlohmann::json({{"code", 200}}));
}

TEST(LocalService, BadAnswersFilesAreRefusedWithAReason) {
    const std::pair<const char*, const char*> cases[] = {
        {"{", "not JSON"},
        {"[]", "not a JSON object of paths"},
        {R"({"mini":[{"status":200,"text":""}]})", "is not a path"},
        {R"({"/a?x=1":[{"status":200,"text":""}]})", "is not a path"},
        {R"({"/a":[]})", "not a list of answers"},
        {R"({"/a":[{"text":""}]})", "needs an integer \"status\""},
        {R"({"/a":[{"status":99,"text":""}]})", "is not an HTTP status"},
        {R"({"/a":[{"status":200}]})", "needs either \"json\" or a \"text\" string"},
        {R"({"/a":[{"status":200,"json":1,"text":""}]})", "needs either"},
        {R"({"/a":[{"status":200,"text":1}]})", "needs either"},
        {R"({"/a":[{"status":200,"text":"","delay":1}]})", "unknown member 'delay'"},
    };
    for (const auto& [text, why] : cases) {
        // Fresh for each case, so a message left by the one before cannot satisfy the check.
        std::string error;
        EXPECT_FALSE(localservice::parseAnswers(text, error)) << text;
        EXPECT_NE(error.find(why), std::string::npos) << text << ": " << error;
    }
}

TEST(LocalService, TheJournalHoldsEachRequestAsSent) {
    testing_support::TempDir dir;
    const auto file = dir.path() / "journal.jsonl";
    {
        // The inner block ends the service before its file is read below.
        Running s({}, file);
        httplib::Client c = s.client();
        c.Post("/mini/events/levelRecord?a=1&b=%20", httplib::Headers{{"UUID", "u-1"}}, R"({"level":"3"})",
               "application/json");
        const auto journal = s.service.journal();
        ASSERT_EQ(journal.size(), 1u);
        EXPECT_EQ(journal[0]["method"], "POST");
        EXPECT_EQ(journal[0]["path"], "/mini/events/levelRecord");
        // The query is kept as sent: %20 is not decoded.
        EXPECT_EQ(journal[0]["query"], "a=1&b=%20");
        EXPECT_EQ(journal[0]["headers"]["uuid"], "u-1");
        EXPECT_EQ(journal[0]["body"], R"({"level":"3"})");
    }
    std::ifstream in(file);
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(nlohmann::json::parse(line)["path"], "/mini/events/levelRecord");
}

TEST(LocalServiceProgram, ABrokenAnswersFileEndsWithExitCode2) {
    const char* bin = std::getenv("ZINTAR_TEST_BIN_DIR");
    if (!bin) GTEST_SKIP() << "run through ctest";
    testing_support::TempDir dir;
    dir.write("answers.json", "{\"/a\": [");
    const std::string command = std::string(bin) + "/tools/localservice/localservice --port 0 --answers " +
                                (dir.path() / "answers.json").string() + " > /dev/null 2>&1";
    const int rc = std::system(command.c_str());
    // The exit code means something only after a normal exit, so that is asserted first.
    ASSERT_TRUE(WIFEXITED(rc));
    EXPECT_EQ(WEXITSTATUS(rc), 2);
}

} // namespace
