// The registration form's checks and the request a valid form becomes.
#include "shell/account/VX_Registration.hpp"

#include "platform/net/SHA1.hpp"

#include <gtest/gtest.h>

namespace {

using R = VX_Registration;

// A form that passes every check. The table below changes it one step at a time, so a message can
// only come from the change in that row. The e-mail sits exactly at the minimum length: one
// character fewer fails.
VX_Registration valid() {
    VX_Registration r;
    r.userName = "Wanderer";
    r.password = "pass";
    r.passwordConfirm = "pass";
    r.email = "w@mail.org";  // exactly 10 characters
    r.acceptAgreement = true;
    return r;
}

// One row of the table. The change is a plain function pointer, so its lambda may capture nothing.
// The messages are the whole expected list in order; an empty list means the form passes.
struct Case {
    const char* what;
    void (*change)(VX_Registration&);
    std::vector<std::string> messages;
};

TEST(VX_RegistrationTest, EachCheckFailsWithItsOwnMessage) {
    // The rows keep to one broken rule each. The bad addresses, apart from the one of 9
    // characters, have 10 or more, so the length check cannot be what fails them. "Mod^erator" is
    // found because the ^ is ignored in the search for words, and it brings no message about
    // forbidden characters. A trailing tab counts as a forbidden character and not as a trailing
    // space.
    const std::vector<Case> cases = {
        {"valid as it stands", [](R&) {}, {}},
        {"name of 2 characters", [](R& r) { r.userName = "Wa"; }, {R::kNameTooShort}},
        {"name of exactly 3 characters", [](R& r) { r.userName = "Wan"; }, {}},
        {"name of 3 letters in 6 bytes", [](R& r) { r.userName = "\xC3\xA9\xC3\xA9\xC3\xA9"; }, {}},
        {"reserved word", [](R& r) { r.userName = "TheAdmin"; }, {R::kReservedWords}},
        {"reserved word split by ^", [](R& r) { r.userName = "Mod^erator"; }, {R::kReservedWords}},
        {"offensive word", [](R& r) { r.userName = "Shit Happens"; }, {R::kOffensiveWords}},
        {"trailing space", [](R& r) { r.userName = "Wanderer "; }, {R::kTrailingSpace}},
        {"leading space passes", [](R& r) { r.userName = " Wanderer"; }, {}},
        {"trailing tab is no space", [](R& r) { r.userName = "Wanderer\t"; }, {R::kForbiddenCharacters}},
        {"separator", [](R& r) { r.userName = "Wan|derer"; }, {R::kForbiddenCharacters}},
        {"markup", [](R& r) { r.userName = "<b>Wan</b>"; }, {R::kForbiddenCharacters}},
        {"quote", [](R& r) { r.userName = "Wan'derer"; }, {R::kForbiddenCharacters}},
        {"password of 3", [](R& r) { r.password = r.passwordConfirm = "abc"; }, {R::kPasswordTooShort}},
        {"password of exactly 4", [](R& r) { r.password = r.passwordConfirm = "abcd"; }, {}},
        {"confirmation differs in case", [](R& r) { r.passwordConfirm = "PASS"; }, {R::kPasswordsDiffer}},
        {"e-mail without at sign", [](R& r) { r.email = "wmail.org.uk"; }, {R::kBadEmail}},
        {"e-mail beginning with the at sign", [](R& r) { r.email = "@wmail.org"; }, {R::kBadEmail}},
        {"e-mail ending with the at sign", [](R& r) { r.email = "w.mail.org@"; }, {R::kBadEmail}},
        {"e-mail with two at signs", [](R& r) { r.email = "w@mail@org.uk"; }, {R::kBadEmail}},
        {"e-mail of 9 characters", [](R& r) { r.email = "w@mail.or"; }, {R::kBadEmail}},
        {"e-mail without a dot", [](R& r) { r.email = "w@mailorguk"; }, {R::kBadEmail}},
        {"dot before the at sign, one character after", [](R& r) { r.email = "w.xyzabc@m"; }, {}},
        {"agreement not ticked", [](R& r) { r.acceptAgreement = false; }, {R::kNoAgreement}},
        {"several at once, in table order",
         [](R& r) {
             // This name breaks two rules and gets both messages: a failed check does not stop the
             // ones after it.
             r.userName = "Admin ";
             r.passwordConfirm = "other";
             r.acceptAgreement = false;
         },
         {R::kReservedWords, R::kTrailingSpace, R::kPasswordsDiffer, R::kNoAgreement}},
    };
    for (const auto& c : cases) {
        // A new form for each row, so no change reaches the next one.
        VX_Registration r = valid();
        c.change(r);
        EXPECT_EQ(r.failedChecks(), c.messages) << c.what;
    }
}

TEST(VX_RegistrationTest, AnEmptyFormFailsOnlyTheLengthEmailAndAgreementChecks) {
    // Two empty passwords are equal, and an empty name has no trailing space or forbidden
    // character, so those checks stay silent.
    const VX_Registration empty;
    const auto failed = empty.failedChecks();
    EXPECT_EQ(failed, (std::vector<std::string>{R::kNameTooShort, R::kPasswordTooShort, R::kBadEmail, R::kNoAgreement}));
    // Each message is followed by its own <br>, the last one too.
    EXPECT_EQ(R::invalidMessage(failed),
              "Username must contain at least 3 characters.<br>Password must contain at least 4 characters.<br>"
              "Your email address is not formatted correctly.<br>You must read and agree to the EULA.<br>");
}

TEST(VX_RegistrationTest, TheRequestCarriesTheDigestNeverThePassword) {
    VX_Registration r = valid();
    // The capitals matter: the digest is made with the lower-case name, while the request sends
    // the name as it was typed.
    r.userName = "WanDerer";
    r.password = r.passwordConfirm = "Secret Pass";
    r.receiveNewsletter = true;
    const auto request = r.request(3);
    // The whole object is compared, so an extra field would fail too. The portal number travels as
    // text, the newsletter choice as the number 1 or 0.
    EXPECT_EQ(request, (nlohmann::json{{"userName", "WanDerer"},
                                       {"password", platform::SHA1::getHashedPassword("wanderer", "Secret Pass")},
                                       {"email", "w@mail.org"},
                                       {"portal", "3"},
                                       {"receiveNewsletter", 1}}));
    // Searches the written-out request, so the password would be found in whichever field it
    // stood.
    EXPECT_EQ(request.dump().find("Secret"), std::string::npos);
    r.receiveNewsletter = false;
    // A refused newsletter is sent as 0 and not left out.
    EXPECT_EQ(r.request(3)["receiveNewsletter"], 0);
}

}  // namespace
