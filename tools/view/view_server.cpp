/*
 * Answers HTTP requests for the page, its assets and the session's API. A request first passes
 * Admit, which checks the path, the Host header, the token and, for a POST, where it comes from;
 * then its route's handler runs inside Guarded, which turns exceptions into JSON errors. Handlers
 * parse their parameters with the small helpers below, call the ViewSession and send JSON or raw
 * arrays of numbers. The order of use is constructor, Bind, Serve: Bind records the address and
 * port that Admit compares the Host header with.
 */
#include "view_server.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <random>

#include "guarded_http_server.h"
#include "loopback.h"
#include "tool_error.h"
#include "view_assets.h"

namespace vorrel::view {
namespace {

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the API's binary answers are this machine's doubles");

// 4 << 20 is 4,194,304 bytes, counted after any chunked framing has been taken off.
constexpr std::size_t kLargestBody = 4 << 20;
const char* const kTooLarge = "the body is larger than the limit of 4 MB";

ConnectionLimits Limits() {
    // This limit counts bytes on the wire, so it is wider than kLargestBody: 2 * 4,194,304 +
    // 65,536 = 8,454,144. The decoded size is held to 4 MB by the server's payload limit and by
    // Guarded.
    ConnectionLimits limits;
    // Chunked framing can double a body of small chunks on the wire.
    limits.body_bytes = 2 * kLargestBody + 64 * 1024;
    return limits;
}

std::string ErrorJson(const std::string& message) { return Json{{"error", message}}.dump() + "\n"; }

void Fail(httplib::Response& res, int status, const std::string& message) {
    res.status = status;
    res.set_content(ErrorJson(message), "application/json");
}

void SendJson(httplib::Response& res, const Json& json) { res.set_content(json.dump() + "\n", "application/json"); }

template <typename T>
void SendBinary(httplib::Response& res, const T* data, std::size_t count) {
    // The count is in elements, not bytes. set_content copies the bytes into the response, so
    // callers may pass the data of a local vector.
    res.set_content(reinterpret_cast<const char*>(data), count * sizeof(T), "application/octet-stream");
}

// Without a fallback the parameter is required; with one, only its absence is forgiven, and a
// malformed value is still refused.
double NumberParameter(const httplib::Request& req, const char* name, std::optional<double> fallback) {
    if (!req.has_param(name)) {
        if (fallback) return *fallback;
        throw RequestError(std::string("the query needs '") + name + "'");
    }
    const std::string text = req.get_param_value(name);
    double value = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it can't use, so the end pointer is compared to
    // refuse "12abc". It also accepts "inf" and "nan", which isfinite turns away.
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size() || !std::isfinite(value))
        throw RequestError(std::string("'") + name + "': '" + text + "' is not a number");
    return value;
}

std::string FormatParameter(const httplib::Request& req) {
    const std::string format = req.has_param("format") ? req.get_param_value("format") : "f64";
    if (format != "f64" && format != "f32") throw RequestError("'format': expected f64 or f32, got '" + format + "'");
    return format;
}

Json BodyJson(const httplib::Request& req) {
    // With exceptions switched off, malformed text comes back as a discarded value, so it ends in
    // the same RequestError as a body that is an array or a number.
    const Json body = Json::parse(req.body, nullptr, false);
    if (body.is_discarded() || !body.is_object()) throw RequestError("the body must be a JSON object");
    return body;
}

std::string StringField(const Json& body, const char* name) {
    if (!body.contains(name) || !body[name].is_string()) throw RequestError(std::string("the body needs a string '") + name + "'");
    return body[name].get<std::string>();
}

long long FrameField(const Json& body, const char* name, long long fallback) {
    if (!body.contains(name)) return fallback;
    const Json& v = body[name];
    // The JSON type decides, not the value: 12 passes, while 12.0 is stored as a floating-point
    // number and is refused.
    if (!v.is_number_integer()) throw RequestError(std::string("'") + name + "' must be a whole frame number");
    return v.get<long long>();
}

void SendPoints(httplib::Response& res, const std::vector<mesh::Point>& points, const std::string& format) {
    // Reads the points as one run of doubles, which holds only while Point is exactly x, y, z with
    // x first. Two points are 48 bytes here and 24 as f32.
    if (format == "f64") return SendBinary(res, &points.data()->x, points.size() * 3);
    std::vector<float> rounded;
    rounded.reserve(points.size() * 3);
    for (const mesh::Point& p : points) rounded.insert(rounded.end(), {float(p.x), float(p.y), float(p.z)});
    SendBinary(res, rounded.data(), rounded.size());
}

// A Host header names the address and port served, by number (or "localhost" on
// loopback): a page from a name that merely resolves here (DNS rebinding) is refused.
bool HostAllowed(const std::string& header, const std::string& address, int port) {
    // Searching from the right finds the port's colon even in an IPv6 address: "[::1]:8080" splits
    // into "[::1]" and "8080", and the brackets are then taken off. A header without a port is
    // refused.
    const std::size_t colon = header.rfind(':');
    if (colon == std::string::npos || header.substr(colon + 1) != std::to_string(port)) return false;
    std::string name = header.substr(0, colon);
    if (name.size() > 1 && name.front() == '[' && name.back() == ']') name = name.substr(1, name.size() - 2);
    if (name == "localhost") return IsLoopback(address);
    const bool numeric = !name.empty() && name.find_first_not_of("0123456789.:abcdefABCDEF") == std::string::npos &&
                         (name.find('.') != std::string::npos || name.find(':') != std::string::npos);
    if (!numeric) return false;
    // A server bound to a wildcard address is reached through the address of some interface, which
    // never equals the wildcard itself, so the names can't be compared.
    const bool any = address == "0.0.0.0" || address == "::";
    return any || name == address;
}

std::string Lower(std::string text) {
    // The unsigned char matters: tolower is undefined for the negative values that a plain char
    // can hold.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t"), last = text.find_last_not_of(" \t");
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// A page of another origin that has the token could still send a POST that needs no
// preflight (text/plain, a form): only the page's own JSON requests change anything.
std::string CrossSiteRefusal(const httplib::Request& req) {
    // Parameters after the semicolon are cut off, so "application/json; charset=utf-8" passes. A
    // missing header reads as empty text and is refused.
    const std::string type = req.get_header_value("Content-Type");
    if (Lower(Trimmed(type.substr(0, type.find(';')))) != "application/json")
        return "a POST needs Content-Type: application/json (curl: -H 'Content-Type: application/json')";
    // Clients such as curl send no Origin, so its absence is accepted. Admit has already checked
    // the Host header that the origin is compared with.
    if (req.has_header("Origin") && Lower(req.get_header_value("Origin")) != "http://" + Lower(req.get_header_value("Host")))
        return "the request comes from a page of another origin";
    if (req.has_header("Sec-Fetch-Site")) {
        // Browsers send "none" for a request the user started directly, not one made by a page.
        const std::string site = Lower(req.get_header_value("Sec-Fetch-Site"));
        if (site != "same-origin" && site != "none") return "the request comes from a page of another site";
    }
    // Empty text means accepted; Admit answers 403 with any other text.
    return "";
}

bool SameToken(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    // Differences are gathered over the whole length instead of stopping at the first, so the time
    // taken doesn't tell how many leading characters were right.
    unsigned char differ = 0;
    for (std::size_t i = 0; i < a.size(); ++i) differ |= static_cast<unsigned char>(a[i] ^ b[i]);
    return differ == 0;
}

}  // namespace

// The handlers hold a pointer to this object, so it lives on the heap at one address for the
// server's lifetime. The session is only referenced and must outlive it.
struct ViewServer::Impl {
    ViewSession& session;
    std::string token;
    std::string address;
    int port = -1;
    GuardedHttpServer server{Limits()};

    Impl(ViewSession& s, std::string t) : session(s), token(std::move(t)) {}

    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    // The session's refusals are the client's mistakes; anything else is ours.
    static httplib::Server::Handler Guarded(Handler handler) {
        // The handler is copied into the returned function, because the parameter is gone once
        // Guarded returns. A failure after the handler has set headers replaces the status and
        // body but leaves those headers in place.
        return [handler](const httplib::Request& req, httplib::Response& res) {
            // A chunked body has no length to refuse it by before it is read.
            if (req.body.size() > kLargestBody) return Fail(res, 413, kTooLarge);
            try {
                handler(req, res);
            } catch (const RequestError& e) {
                Fail(res, 400, e.what());
            } catch (const std::exception& e) {
                Fail(res, 500, e.what());
            }
        };
    }

    // Runs before routing, for assets as well as the API. Handled ends the request with the answer
    // that Fail filled in, and Unhandled lets the routes go on.
    httplib::Server::HandlerResponse Admit(const httplib::Request& req, httplib::Response& res) {
        // The path is already decoded, while the target is the raw text with its query, so both
        // are searched. A query value such as "1..2" is therefore refused here as well.
        if (req.path.find("..") != std::string::npos || req.target.find("..") != std::string::npos) {
            Fail(res, 400, "a path with '..' is not served");
            return httplib::Server::HandlerResponse::Handled;
        }
        if (!HostAllowed(req.get_header_value("Host"), address, port)) {
            Fail(res, 403, "the Host header does not name the address served");
            return httplib::Server::HandlerResponse::Handled;
        }
        if (!req.has_param("token")) {
            Fail(res, 401, "the request needs the session's token (?token=...)");
            return httplib::Server::HandlerResponse::Handled;
        }
        if (!SameToken(req.get_param_value("token"), token)) {
            Fail(res, 403, "wrong token");
            return httplib::Server::HandlerResponse::Handled;
        }
        if (req.method == "POST") {
            const std::string refusal = CrossSiteRefusal(req);
            if (!refusal.empty()) {
                Fail(res, 403, refusal);
                return httplib::Server::HandlerResponse::Handled;
            }
        }
        // The same address gives other answers after a change, so a cached one could show an old
        // state.
        res.set_header("Cache-Control", "no-store");
        res.set_header("X-Content-Type-Options", "nosniff");
        return httplib::Server::HandlerResponse::Unhandled;
    }

    void Routes() {
        server.set_payload_max_length(kLargestBody);
        server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) { return Admit(req, res); });
        server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
            // A broken limit takes precedence over any status and body already set, because the
            // server's own status for a request cut short would not give the reason.
            switch (LimitBroken()) {
                case BrokenLimit::None: break;
                case BrokenLimit::SlowRequest:
                    return Fail(res, 408, "the request did not arrive in time (its headers within 5 s, its body within 30 s, no pause over 10 s)");
                case BrokenLimit::LargeHeaders: return Fail(res, 431, "the request's line and headers pass 64 KB");
                case BrokenLimit::LargeBody: return Fail(res, 413, kTooLarge);
            }
            // This handler also sees the errors that Fail has already answered; returning keeps
            // their message, and only empty answers get a general one.
            if (!res.body.empty()) return;
            const char* what = res.status == 404 ? "no such path" : res.status == 413 ? kTooLarge : "bad request";
            res.set_content(ErrorJson(what), "application/json");
        });
        server.Get("/", Guarded([this](const httplib::Request&, httplib::Response& res) {
            std::string page(PageHtml());
            // 9 is the length of "{{TOKEN}}". Each search starts again from the top, so the loop
            // ends only because the token doesn't contain the marker, which the hexadecimal digits
            // of NewToken can't.
            for (std::size_t at; (at = page.find("{{TOKEN}}")) != std::string::npos;) page.replace(at, 9, token);
            res.set_header("Content-Security-Policy", "default-src 'self'; img-src 'self' data:; script-src 'self' 'unsafe-inline'");
            res.set_content(page, "text/html; charset=utf-8");
        }));
        // The pattern has no slash, so the name is a single path segment, used as a key for
        // FindAsset.
        server.Get(R"(/assets/([A-Za-z0-9_.-]+))", Guarded([](const httplib::Request& req, httplib::Response& res) {
            const Asset* asset = FindAsset(req.matches[1].str());
            if (!asset) return Fail(res, 404, "no asset " + req.matches[1].str());
            res.set_content(asset->bytes.data(), asset->bytes.size(), std::string(asset->type).c_str());
        }));
        server.Get("/api/state", Guarded([this](const httplib::Request& req, httplib::Response& res) {
            SendJson(res, session.State(NumberParameter(req, "frame", static_cast<double>(session.Frames().first))));
        }));
        server.Post("/api/set", Guarded([this](const httplib::Request& req, httplib::Response& res) {
            SendJson(res, Json{{"version", session.Set(req.body)}});
        }));
        server.Post("/api/unkey", Guarded([this](const httplib::Request& req, httplib::Response& res) {
            SendJson(res, Json{{"version", session.Unkey(StringField(BodyJson(req), "name"))}});
        }));
        server.Get("/api/points", Guarded([this](const httplib::Request& req, httplib::Response& res) {
            const double frame = NumberParameter(req, "frame", std::nullopt);
            const std::string format = FormatParameter(req);
            // The version is read before the points. A change in between can make the points newer
            // than the header says; the other order could label old points with the new version,
            // and a client would keep them.
            res.set_header("X-Vorrel-Version", std::to_string(session.Version()));
            if (format == "f64") return SendPoints(res, session.Points(frame), format);
            const bool ahead = req.has_param("ahead") && req.get_param_value("ahead") == "1";
            const Frame32 points = session.Points32(frame, ahead);
            SendBinary(res, points->data(), points->size());
        }));
        server.Get("/api/rest", Guarded([this](const httplib::Request& req, httplib::Response& res) {
            SendPoints(res, session.RestPoints(), FormatParameter(req));
        }));
        server.Get("/api/weights", Guarded([this](const httplib::Request& req, httplib::Response& res) {
            const std::string format = FormatParameter(req);
            std::uint64_t version = 0;
            // Weights and version come from one call and so from the same state, without the gap
            // that /api/points allows for.
            const std::vector<double> weights = session.Weights(&version);
            res.set_header("X-Vorrel-Version", std::to_string(version));
            if (format == "f64") return SendBinary(res, weights.data(), weights.size());
            const std::vector<float> rounded(weights.begin(), weights.end());
            SendBinary(res, rounded.data(), rounded.size());
        }));
        server.Get("/api/indices", Guarded([this](const httplib::Request& req, httplib::Response& res) {
            const double object = NumberParameter(req, "object", std::nullopt);
            // The range is checked while the number is still a double, since converting a negative
            // or too large one to an index would be undefined. 2 passes; 1.5 and -1 don't.
            if (object < 0 || object >= static_cast<double>(session.ObjectCount()) || object != std::floor(object))
                throw RequestError("'object': no object " + req.get_param_value("object"));
            const std::vector<std::uint32_t> indices = session.Indices(static_cast<std::size_t>(object));
            SendBinary(res, indices.data(), indices.size());
        }));
        server.Get("/api/preset", Guarded([this](const httplib::Request&, httplib::Response& res) {
            res.set_content(session.Preset(), "application/json");
        }));
        server.Post("/api/preset", Guarded([this](const httplib::Request& req, httplib::Response& res) {
            const std::string file = StringField(BodyJson(req), "file");
            session.SavePreset(file);
            SendJson(res, Json{{"written", Json::array({file})}});
        }));
        server.Post("/api/write", Guarded([this](const httplib::Request& req, httplib::Response& res) {
            const Json body = BodyJson(req);
            const long long first = FrameField(body, "first", session.Frames().first);
            // A body with "first": 5 and no "last" writes frame 5 alone; with neither, the first
            // frame of the time bar is written.
            const long long last = FrameField(body, "last", first);
            SendJson(res, Json{{"written", session.Write(StringField(body, "output"), first, last)}});
        }));
    }
};

ViewServer::ViewServer(ViewSession& session, std::string token) : m_impl(std::make_unique<Impl>(session, std::move(token))) {
    m_impl->Routes();
}

// Defined here because destroying the unique_ptr needs the complete Impl, which the header only
// declares.
ViewServer::~ViewServer() = default;

// Must come before Serve. The address is kept as given, because HostAllowed compares it as text
// with the name in the Host header; with port 0 the number compared is the one the system picked.
int ViewServer::Bind(const std::string& address, int port) {
    m_impl->address = address;
    if (port == 0) {
        m_impl->port = m_impl->server.bind_to_any_port(address);
    } else {
        m_impl->port = m_impl->server.bind_to_port(address, port) ? port : -1;
    }
    return m_impl->port;
}

// Blocks the calling thread while it serves on the socket that Bind opened.
void ViewServer::Serve() { m_impl->server.listen_after_bind(); }

const std::string& ViewServer::Token() const { return m_impl->token; }

std::string NewToken() {
    std::random_device device;
    static const char digits[] = "0123456789abcdef";
    std::string token;
    for (int i = 0; i < 4; ++i) {
        // Each of the 4 draws gives 32 bits, written as 8 digits with the lowest first: 0x1234abcd
        // becomes "dcba4321".
        const std::uint32_t bits = device();
        for (int d = 0; d < 8; ++d) token += digits[(bits >> (4 * d)) & 15];
    }
    return token;
}

}  // namespace vorrel::view
