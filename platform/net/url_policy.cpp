/*
 * Decides whether a host means this machine and why a URL may not be fetched, leaving the URL
 * check itself to curl_support.
 */
#include "platform/net/url_policy.hpp"

#include "platform/net/curl_support.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>

namespace platform {

using curlsupport::equalsNoCase;

bool isLoopbackHost(std::string_view host) {
    if (equalsNoCase(host, "localhost")) return true;
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    std::string text(host);
    in_addr v4{};
    if (inet_pton(AF_INET, text.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, text.c_str(), &v6) == 1) {
        if (IN6_IS_ADDR_LOOPBACK(&v6)) return true;
        return IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127;
    }
    return false;
}

std::optional<std::string> urlRefusal(std::string_view url) {
    curlsupport::UrlCheck check = curlsupport::checkUrl(url);
    if (check.url) return std::nullopt;
    return check.refusal;
}

} // namespace platform
