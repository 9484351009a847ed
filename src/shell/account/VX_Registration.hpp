#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

// What the registration form holds when it is submitted, the checks it runs on the
// device, and the "Registration" request a valid form becomes.
struct VX_Registration {
    std::string userName;
    std::string password;
    std::string passwordConfirm;
    std::string email;
    bool acceptAgreement = false;
    bool receiveNewsletter = false;

    static inline const std::string kInvalidTitle = "Invalid Registration";
    static inline const std::string kNameTooShort = "Username must contain at least 3 characters.";
    static inline const std::string kReservedWords = "Username contains reserved words.";
    static inline const std::string kOffensiveWords = "Username contains innappropriate language.";
    static inline const std::string kTrailingSpace = "Username cannot end with a space character.";
    // The server refuses these in a name: the separators of command texts and markup.
    static inline const std::string kForbiddenCharacters =
        "Username cannot contain any of these characters: | = , ; : ~ $ &lt; &gt; &amp; \" ' \\";
    static inline const std::string kPasswordTooShort = "Password must contain at least 4 characters.";
    static inline const std::string kPasswordsDiffer = "Your passwords do not match.";
    static inline const std::string kBadEmail = "Your email address is not formatted correctly.";
    static inline const std::string kNoAgreement = "You must read and agree to the EULA.";
    static inline const std::string kForbiddenInName = "|=,;:~$<>&\"'\\";

    // The messages of every failing check, in the order the checks run (empty: valid).
    std::vector<std::string> failedChecks() const;
    // The messages as the "Invalid Registration" prompt shows them, each ending in "<br>".
    static std::string invalidMessage(const std::vector<std::string>& failed);
    // The request's parameters: the password as its login digest, never as typed.
    nlohmann::json request(unsigned portal) const;

    static bool emailLooksValid(const std::string& email);
    static bool holdsForbiddenCharacter(const std::string& name);
};
