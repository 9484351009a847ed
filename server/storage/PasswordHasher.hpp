#pragma once

#include <cstddef>
#include <string>

namespace server::storage {

// Keeps the client's login digest only as a salted argon2id hash. The cost is a setting: the
// interactive limits in service, the smallest ones in tests.
class PasswordHasher {
public:
    struct Cost {
        unsigned long long opsLimit;
        std::size_t memLimit;
    };
    static Cost interactiveCost();
    static Cost minimumCost();

    explicit PasswordHasher(Cost cost = interactiveCost());

    std::string hash(const std::string& digest) const;  // throws std::runtime_error when out of memory
    bool verify(const std::string& stored, const std::string& digest) const;
    bool needsRehash(const std::string& stored) const;
    // Spends the time of one verification, so an unknown name answers as slowly as a known one.
    void verifyAgainstNothing(const std::string& digest) const;

    // The form of every digest a client sends: 40 lower-case hexadecimal digits.
    static bool isDigest(const std::string& text);
    // A random text of the digest form, for one-use tokens, and the digest it is kept as.
    static std::string randomToken();
    static std::string tokenDigest(const std::string& token);

private:
    Cost cost_;
    std::string dummyHash_;
};

}  // namespace server::storage
