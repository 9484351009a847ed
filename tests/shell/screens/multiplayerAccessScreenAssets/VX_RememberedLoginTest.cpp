/*
 * Checks how a login is kept between sessions without keeping the password. The form asks
 * VX_RememberedLogin for its fields, reports edits to it and gets from it the digest to send,
 * while the record itself goes through a store interface that is replaced here by a map.
 * showLoginForm reads the record and takes up its digest, so it has to run before the edits and
 * submits that rely on a held digest.
 */
#include "shell/screens/multiplayerAccessScreenAssets/VX_RememberedLogin.hpp"

#include "platform/net/SHA1.hpp"

#include <gtest/gtest.h>

#include <map>

namespace {

// Tests fill and read records directly; only writes through the interface raise the counter, so it
// shows what the tested class wrote by itself.
class MemoryStore : public VX_LoginStoreApi {
public:
    std::optional<nlohmann::json> read(const std::string& key) const override {
        auto it = records.find(key);
        return it == records.end() ? std::nullopt : std::optional(it->second);
    }
    void write(const std::string& key, const nlohmann::json& value) override {
        records[key] = value;
        ++writes;
    }
    std::map<std::string, nlohmann::json> records;
    int writes = 0;
};

const std::string kDigest = platform::SHA1::getHashedPassword("Wanderer", "Secret Pass");

}  // namespace

TEST(RememberedLogin, TickedSubmitStoresTheDigestNeverThePassword) {
    MemoryStore store;
    VX_RememberedLogin memory(store);
    EXPECT_EQ(memory.showLoginForm().userName, "");
    memory.write(true, "Wanderer", "Secret Pass");
    // The whole record is compared, so an additional field would fail the test as well.
    EXPECT_EQ(store.records["mpn"], (nlohmann::json{{"n", "Wanderer"}, {"p", kDigest}}));
    EXPECT_EQ(store.records["mpn"].dump().find("Secret"), std::string::npos);

    // Shown again: the name and a placeholder; the submit sends the held digest.
    const auto fields = memory.showLoginForm();
    EXPECT_EQ(fields.userName, "Wanderer");
    EXPECT_EQ(fields.password, VX_RememberedLogin::PLACEHOLDER);
    EXPECT_TRUE(fields.remembered);
    // The placeholder is never hashed while a digest is held; the stored digest is returned in its
    // place.
    EXPECT_EQ(memory.loginDigest("Wanderer", fields.password), kDigest);
}

TEST(RememberedLogin, UntickedWritesClearWhatWasStored) {
    MemoryStore store;
    store.records["mpn"] = {{"n", "Wanderer"}, {"p", kDigest}};
    VX_RememberedLogin memory(store);
    // Loads the stored digest first, so the write below has something to forget. Clearing leaves
    // the record in place with empty texts.
    memory.showLoginForm();
    memory.write(false, "Wanderer", VX_RememberedLogin::PLACEHOLDER);
    EXPECT_EQ(store.records["mpn"], (nlohmann::json{{"n", ""}, {"p", ""}}));
    const auto fields = memory.showLoginForm();
    EXPECT_EQ(fields.userName, "");
    EXPECT_EQ(fields.password, "");
    EXPECT_FALSE(memory.holdsDigest());
}

// The digest depends on the name but not on its letter case, so only a real change of name makes
// the held one useless. Any edit of the password drops it.
TEST(RememberedLogin, EditsDropTheHeldDigestExceptALetterCaseChangeOfTheName) {
    struct Case {
        const char* name;
        bool editPassword;
        bool keeps;
    };
    for (const auto& c : {Case{"wANDERER", false, true}, Case{"Wanderer", false, true},
                          Case{"Wanderer2", false, false}, Case{"Wanderer", true, false}}) {
        MemoryStore store;
        store.records["mpn"] = {{"n", "Wanderer"}, {"p", kDigest}};
        VX_RememberedLogin memory(store);
        memory.showLoginForm();
        memory.userNameEdited(c.name);
        if (c.editPassword) memory.passwordEdited();
        EXPECT_EQ(memory.holdsDigest(), c.keeps) << c.name;
        // While the digest is held the text "typed" is ignored. Once it is dropped, name and text
        // are hashed anew.
        EXPECT_EQ(memory.loginDigest(c.name, "typed"),
                  c.keeps ? kDigest : platform::SHA1::getHashedPassword(c.name, "typed"))
            << c.name;
    }
}

TEST(RememberedLogin, ALegacyClearPasswordIsReplacedByItsDigestAtOnce) {
    MemoryStore store;
    store.records["mpn"] = {{"n", "Wanderer"}, {"p", "Secret Pass"}};
    VX_RememberedLogin memory(store);
    const auto fields = memory.showLoginForm();
    EXPECT_EQ(fields.password, VX_RememberedLogin::PLACEHOLDER);
    EXPECT_EQ(store.records["mpn"], (nlohmann::json{{"n", "Wanderer"}, {"p", kDigest}}));
    EXPECT_EQ(memory.loginDigest("Wanderer", fields.password), kDigest);
    // Upper-case hexadecimal is no digest of ours either.
    std::string upper = kDigest;
    for (auto& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    // The digest is recognised by its exact form. In upper case it passes for a clear password and
    // is hashed once more. The same object is used again, which shows that each showing of the
    // form reads the store afresh.
    store.records["mpn"] = {{"n", "Wanderer"}, {"p", upper}};
    memory.showLoginForm();
    EXPECT_EQ(store.records["mpn"]["p"], platform::SHA1::getHashedPassword("Wanderer", upper));
}

TEST(RememberedLogin, DamagedRecordsShowEmptyFields) {
    // A text, an array and an object with values of the wrong types: none may throw or fill a
    // field.
    for (const auto& record :
         {nlohmann::json("text"), nlohmann::json::array({1, 2}), nlohmann::json{{"n", 5}, {"p", true}}}) {
        MemoryStore store;
        store.records["mpn"] = record;
        VX_RememberedLogin memory(store);
        const auto fields = memory.showLoginForm();
        EXPECT_EQ(fields.userName, "") << record;
        EXPECT_EQ(fields.password, "") << record;
        EXPECT_FALSE(memory.holdsDigest());
        // Nothing is written back, so showing the form does not mistake a damaged record for an
        // old clear password and convert it.
        EXPECT_EQ(store.writes, 0);
    }
    // Ticking with both fields empty stores the digest of the empty name and password.
    MemoryStore store;
    VX_RememberedLogin memory(store);
    memory.write(true, "", "");
    EXPECT_EQ(store.records["mpn"]["p"], platform::SHA1::getHashedPassword("", ""));
    EXPECT_EQ(memory.showLoginForm().password, VX_RememberedLogin::PLACEHOLDER);
}
