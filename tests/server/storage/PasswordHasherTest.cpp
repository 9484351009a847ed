#include <gtest/gtest.h>

#include "storage/PasswordHasher.hpp"

namespace {

using server::storage::PasswordHasher;

const std::string kDigest = "0123456789abcdef0123456789abcdef01234567";

TEST(PasswordHasher, KeepsASaltedHashNeverTheDigest) {
    PasswordHasher hasher(PasswordHasher::minimumCost());
    std::string first = hasher.hash(kDigest);
    std::string second = hasher.hash(kDigest);
    EXPECT_EQ(first.rfind("$argon2id$", 0), 0u);
    EXPECT_EQ(first.find(kDigest), std::string::npos);
    EXPECT_NE(first, second);  // salted
    EXPECT_TRUE(hasher.verify(first, kDigest));
    EXPECT_TRUE(hasher.verify(second, kDigest));
}

TEST(PasswordHasher, RefusesOtherDigestsAndDamagedHashes) {
    PasswordHasher hasher(PasswordHasher::minimumCost());
    std::string stored = hasher.hash(kDigest);
    EXPECT_FALSE(hasher.verify(stored, "1123456789abcdef0123456789abcdef01234567"));
    EXPECT_FALSE(hasher.verify(stored, ""));
    EXPECT_FALSE(hasher.verify("", kDigest));
    EXPECT_FALSE(hasher.verify("$argon2id$garbage", kDigest));
    EXPECT_FALSE(hasher.verify(std::string(500, 'x'), kDigest));
}

TEST(PasswordHasher, TellsWhenTheCostChanged) {
    PasswordHasher cheap(PasswordHasher::minimumCost());
    PasswordHasher dearer({PasswordHasher::minimumCost().opsLimit + 1, PasswordHasher::minimumCost().memLimit});
    std::string stored = cheap.hash(kDigest);
    EXPECT_FALSE(cheap.needsRehash(stored));
    EXPECT_TRUE(dearer.needsRehash(stored));
}

TEST(PasswordHasher, DigestForm) {
    EXPECT_TRUE(PasswordHasher::isDigest(kDigest));
    EXPECT_FALSE(PasswordHasher::isDigest("0123456789ABCDEF0123456789abcdef01234567"));
    EXPECT_FALSE(PasswordHasher::isDigest(kDigest + "0"));
    EXPECT_FALSE(PasswordHasher::isDigest(""));
}

TEST(PasswordHasher, TokensAreRandomDigestsKeptAsHashes) {
    std::string a = PasswordHasher::randomToken();
    std::string b = PasswordHasher::randomToken();
    EXPECT_TRUE(PasswordHasher::isDigest(a));
    EXPECT_NE(a, b);
    EXPECT_EQ(PasswordHasher::tokenDigest(a), PasswordHasher::tokenDigest(a));
    EXPECT_NE(PasswordHasher::tokenDigest(a), a);
}

}  // namespace
