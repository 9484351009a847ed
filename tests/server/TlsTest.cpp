/*
 * Runs the test server with a certificate made on the spot and checks which clients end up with a
 * working session. Building the fixture writes the certificate and its key to temporary files, and
 * the setup step hands both paths to the server before it starts. The same certificate file then
 * serves the client as its trusted root, which works because the certificate is its own issuer.
 * The tests vary what the client trusts, which host it dials and whether it speaks TLS at all.
 */
#include "ServerTestKit.hpp"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <cstdio>

using namespace vxtest;

namespace {

// A self-signed certificate for "localhost", written as PEM files for the test.
class TestCertificate {
public:
    TestCertificate() {
        EVP_PKEY* key = EVP_EC_gen("P-256");
        X509* cert = X509_new();
        // Versions count from zero here, so 2 means X.509 v3, the version that allows the
        // extensions added below.
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        // Validity starts a minute in the past, so that a check made right away does not find the
        // certificate not yet valid.
        X509_gmtime_adj(X509_getm_notBefore(cert), -60);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("localhost"), -1,
                                   -1, 0);
        X509_set_issuer_name(cert, name);
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
        for (auto [nid, value] : {std::pair{NID_subject_alt_name, "DNS:localhost"},
                                  std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
            X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
            // Adding copies the extension, so the original is still ours to free in each round.
            X509_add_ext(cert, ext, -1);
            X509_EXTENSION_free(ext);
        }
        // Signing comes after every other change because the signature covers the fields set
        // above.
        X509_sign(cert, key, EVP_sha256());
        if (FILE* f = std::fopen(certPath.path().c_str(), "w")) {
            PEM_write_X509(f, cert);
            std::fclose(f);
        }
        if (FILE* f = std::fopen(keyPath.path().c_str(), "w")) {
            PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr);
            std::fclose(f);
        }
        X509_free(cert);
        EVP_PKEY_free(key);
    }
    TempDatabase certPath, keyPath;  // temporary files, removed afterwards
};

class TlsTest : public ServerFixture {
protected:
    void SetUp() override {
        auto c = testConfig();
        c.tlsCertificate = cert.certPath.path();
        c.tlsPrivateKey = cert.keyPath.path();
        startServer(c);
    }
    TestCertificate cert;
};

}  // namespace

TEST_F(TlsTest, ClientThatTrustsTheCertificateLogsIn) {
    platform::ServerClient::Settings s;
    s.useTls = true;
    s.caFile = cert.certPath.path();
    TestClient a(s);
    a.client.connect("localhost", port);
    auto c = a.next(ServerEventType::Connection);
    ASSERT_TRUE(c);
    ASSERT_TRUE(c->success);
    a.client.login("Vexmoor", "guest:1.8.7,#3", "");
    auto reply = a.nextReply("Login");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->object["error"], "");
}

TEST_F(TlsTest, UnknownCertificateOrWrongHostIsRefused) {
    platform::ServerClient::Settings untrusting;
    untrusting.useTls = true;
    TestClient a(untrusting);
    a.client.connect("localhost", port);
    auto c = a.next(ServerEventType::Connection);
    ASSERT_TRUE(c);
    EXPECT_FALSE(c->success);

    // Trusted certificate, but it names another host than the one dialled.
    platform::ServerClient::Settings trusting = untrusting;
    trusting.caFile = cert.certPath.path();
    TestClient b(trusting);
    // The alternative names hold only DNS:localhost, so the host check fails here although the
    // chain itself is trusted.
    b.client.connect("127.0.0.1", port);
    auto d = b.next(ServerEventType::Connection);
    ASSERT_TRUE(d);
    EXPECT_FALSE(d->success);
}

TEST_F(TlsTest, PlainClientGetsNoService) {
    TestClient a;
    ASSERT_TRUE(a.connect(port));
    a.client.login("Vexmoor", "guest:1.8.7,#3", "");
    EXPECT_TRUE(a.next(ServerEventType::ConnectionLost));
}
