#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

// The local store as the login form uses it: one record per key, each write flushed,
// failures ignored.
class VX_LoginStoreApi {
public:
    virtual ~VX_LoginStoreApi() = default;
    virtual std::optional<nlohmann::json> read(const std::string& key) const = 0;
    virtual void write(const std::string& key, const nlohmann::json& value) = 0;
};

// The remembered login of the login form, store key "mpn": the user name as typed and its
// login digest, never a password. The form shows a masked placeholder for a remembered
// digest; the digest stands for the password only with the remembered name (in any letter
// case), and any edit of the password drops it.
class VX_RememberedLogin {
public:
    static constexpr const char* STORE_KEY = "mpn";
    static constexpr const char* PLACEHOLDER = "********";

    explicit VX_RememberedLogin(VX_LoginStoreApi& store) : store_(store) {}

    // What the form shows when it comes on screen. A clear password found in the store
    // (an old client's) is replaced by its digest at once.
    struct Fields {
        std::string userName;
        std::string password;     // the placeholder when a digest is held, else empty
        bool remembered = false;  // something is stored: the box starts ticked
    };
    Fields showLoginForm();

    void userNameEdited(const std::string& userName);
    void passwordEdited();
    bool holdsDigest() const { return digest_.has_value(); }

    // The digest a login sends: the held one, else that of what is typed.
    std::string loginDigest(const std::string& userName, const std::string& password) const;
    // Writes the remembered login for the box's state: ticked stores the name and digest,
    // unticked stores empty texts. Run on every tap of the box and at every submit.
    void write(bool ticked, const std::string& userName, const std::string& password);

private:
    VX_LoginStoreApi& store_;
    std::string rememberedName_;
    std::optional<std::string> digest_;
};
