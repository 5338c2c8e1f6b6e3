/*
 * Starts an HTTPS server whose self-signed certificate no trust store knows, then requests a page
 * through both HttpClient and CookieSession. Both must report an error with the same text instead
 * of the page. The fixture makes the certificate, binds a free port and runs the server on its own
 * thread; the asynchronous client is driven by pollUntil, while CookieSession blocks until it has
 * its result.
 */
#include "platform/net/cookie_session.hpp"
#include "platform/net/http_client.hpp"

#include "loopback_server.hpp"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace platform {
namespace {

struct KeyDeleter {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertificateDeleter {
    void operator()(X509* certificate) const { X509_free(certificate); }
};

// A self-signed certificate for 127.0.0.1: what an impostor on the path could present.
struct SelfSigned {
    std::unique_ptr<EVP_PKEY, KeyDeleter> key{EVP_EC_gen("P-256")};
    std::unique_ptr<X509, CertificateDeleter> certificate{X509_new()};

    SelfSigned() {
        X509* cert = certificate.get();
        // The version field counts from zero, so 2 means X.509 version 3.
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        // Valid from an hour ago until a day ahead, so an expired or not yet valid date cannot be
        // the reason for the refusal.
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                                   -1, 0);
        // Issuer equal to subject is what makes the certificate self-signed.
        X509_set_issuer_name(cert, name);
        X509_set_pubkey(cert, key.get());
        // Signing comes last because the signature covers all fields set above.
        X509_sign(cert, key.get(), EVP_sha256());
    }
};

class TlsTest : public ::testing::Test {
protected:
    // identity is declared before server, so the key and certificate exist when the server is
    // built from them.
    TlsTest() : server(identity.certificate.get(), identity.key.get()) {
        server.Get("/secret", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("secret", "text/plain");
        });
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::yield();
    }
    ~TlsTest() override {
        server.stop();
        thread.join();
    }

    std::string url() const { return "https://127.0.0.1:" + std::to_string(port) + "/secret"; }

    SelfSigned identity;
    httplib::SSLServer server;
    int port = 0;
    std::thread thread;
};

TEST_F(TlsTest, UntrustedCertificateIsAnError) {
    ASSERT_TRUE(server.is_valid());
    ASSERT_GT(port, 0);

    HttpClient client;
    std::optional<std::pair<bool, std::string>> outcome;
    client.request({.url = url()}, [&](bool error, std::string text) { outcome.emplace(error, std::move(text)); });
    ASSERT_TRUE(test::pollUntil(client, [&] { return outcome.has_value(); }));
    EXPECT_TRUE(outcome->first);
    EXPECT_EQ(outcome->second, "server certificate not trusted");

    HttpResult blocking = CookieSession().get(url());
    EXPECT_TRUE(blocking.error);
    EXPECT_EQ(blocking.text, "server certificate not trusted");
}

} // namespace
} // namespace platform
