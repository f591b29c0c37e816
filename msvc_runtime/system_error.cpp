// Stands in for msvcp140's <system_error> (libc++'s system_error.cpp in its layout):
// the generic and system categories, with the C runtime's messages, and
// std::system_error, which a failed std::thread throws.
#include <cstring>
#include <string>
#include <system_error>

namespace {

// The base supplies message(), so a category here adds only its name.
class GenericCategory : public std::__do_message {
public:
    const char* name() const noexcept override { return "generic"; }
};

class SystemCategory : public std::__do_message {
public:
    const char* name() const noexcept override { return "system"; }
};

}  // namespace

_LIBCPP_BEGIN_NAMESPACE_STD

error_category::~error_category() noexcept {}

// By default a code maps to the condition of the same number in the same category. The call in
// equivalent() below is virtual, so a category that overrides this mapping changes that comparison
// too.
error_condition error_category::default_error_condition(int value) const noexcept {
    return error_condition(value, *this);
}

bool error_category::equivalent(int code, const error_condition& condition) const noexcept {
    return default_error_condition(code) == condition;
}

// Both the category and the number must agree: a system code 2 does not match condition 2 of the
// generic category.
bool error_category::equivalent(const error_code& code, int condition) const noexcept {
    return *this == code.category() && code.value() == condition;
}

// strerror returns a buffer that a later call may overwrite; building the string copies it at
// once.
string __do_message::message(int value) const { return std::strerror(value); }

string error_code::message() const { return category().message(value()); }
string error_condition::message() const { return category().message(value()); }

// Categories compare by address, so every caller must get this same object. It is built on the
// first call.
const error_category& generic_category() noexcept {
    static const GenericCategory category;
    return category;
}

const error_category& system_category() noexcept {
    static const SystemCategory category;
    return category;
}

// Takes what by value so that it can append to it. Generic code 2 with "open" gives "open: No such
// file or directory"; an empty what gives the message alone, and a code of 0 leaves what
// unchanged.
string system_error::__init(const error_code& code, string what) {
    if (code) {
        if (!what.empty()) what += ": ";
        what += code.message();
    }
    return what;
}

// The base is initialised before __ec_, so __init gets the code as an argument and cannot rely on
// the member.
system_error::system_error(error_code code, const string& what) : runtime_error(__init(code, what)), __ec_(code) {}
system_error::system_error(error_code code, const char* what) : runtime_error(__init(code, what)), __ec_(code) {}
system_error::system_error(error_code code) : runtime_error(__init(code, "")), __ec_(code) {}
// The error_code is built twice for the same reason: once for the base's text and once for __ec_.
system_error::system_error(int value, const error_category& category, const string& what)
    : runtime_error(__init(error_code(value, category), what)), __ec_(error_code(value, category)) {}
system_error::system_error(int value, const error_category& category, const char* what)
    : runtime_error(__init(error_code(value, category), what)), __ec_(error_code(value, category)) {}
system_error::system_error(int value, const error_category& category)
    : runtime_error(__init(error_code(value, category), "")), __ec_(error_code(value, category)) {}
system_error::~system_error() noexcept {}

// The value is filed under the system category, whether it came from errno or from GetLastError.
void __throw_system_error(int value, const char* what) { throw system_error(error_code(value, system_category()), what); }

_LIBCPP_END_NAMESPACE_STD
