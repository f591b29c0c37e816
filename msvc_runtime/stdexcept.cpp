// Stands in for msvcp140's <stdexcept> classes, in libc++'s layout: the message is one
// reference-counted copy that every copy of the exception shares, so copying never
// allocates (and so never throws).
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

// The count and the characters share one allocation; text[1] only marks where the characters
// start, and they run on past the end of the struct.
struct Message {
    volatile LONG count;
    char text[1];
};

// Steps back from the characters to their header. LONG takes four bytes, so text lies at offset 4
// and characters at 0x1004 belong to a Message at 0x1000. Only a pointer that the constructor
// below stored may be passed in.
Message* message_of(const char* text) {
    return reinterpret_cast<Message*>(const_cast<char*>(text) - offsetof(Message, text));
}

}  // namespace

_LIBCPP_BEGIN_NAMESPACE_STD

__libcpp_refstring::__libcpp_refstring(const char* text) {
    const std::size_t length = std::strlen(text);
    // For "bad" this asks for 4 + 3 + 1 = 8 bytes: the count, the letters and the terminator. If
    // it throws, nothing is owned yet.
    Message* m = static_cast<Message*>(::operator new(offsetof(Message, text) + length + 1));
    m->count = 1;
    std::memcpy(m->text, text, length + 1);
    // The address kept is that of the characters, not of the block, so every count change and
    // delete goes through message_of().
    __imp_ = m->text;
}

__libcpp_refstring::__libcpp_refstring(const __libcpp_refstring& other) noexcept : __imp_(other.__imp_) {
    InterlockedIncrement(&message_of(__imp_)->count);
}

__libcpp_refstring& __libcpp_refstring::operator=(const __libcpp_refstring& other) noexcept {
    const char* previous = __imp_;
    __imp_ = other.__imp_;
    // The new message gains its owner before the old one loses its own. On self-assignment a count
    // of 1 goes to 2 and back to 1; the other way round it would reach 0 and free the text still
    // in use.
    InterlockedIncrement(&message_of(__imp_)->count);
    if (InterlockedDecrement(&message_of(previous)->count) == 0) ::operator delete(message_of(previous));
    return *this;
}

__libcpp_refstring::~__libcpp_refstring() {
    // InterlockedDecrement returns the new value, so exactly one of several owners letting go at
    // once sees 0 and frees the block.
    if (InterlockedDecrement(&message_of(__imp_)->count) == 0) ::operator delete(message_of(__imp_));
}

_LIBCPP_END_NAMESPACE_STD

namespace std {

// The text passes as a C string, so anything after an embedded null is dropped.
logic_error::logic_error(const string& text) : __imp_(text.c_str()) {}
logic_error::logic_error(const char* text) : __imp_(text) {}
logic_error::logic_error(const logic_error& other) noexcept : exception(other), __imp_(other.__imp_) {}
logic_error& logic_error::operator=(const logic_error& other) noexcept {
    __imp_ = other.__imp_;
    return *this;
}
logic_error::~logic_error() noexcept {}
// The pointer stays good while some exception sharing this message lives and is not assigned
// another.
const char* logic_error::what() const noexcept { return __imp_.c_str(); }

runtime_error::runtime_error(const string& text) : __imp_(text.c_str()) {}
runtime_error::runtime_error(const char* text) : __imp_(text) {}
runtime_error::runtime_error(const runtime_error& other) noexcept : exception(other), __imp_(other.__imp_) {}
runtime_error& runtime_error::operator=(const runtime_error& other) noexcept {
    __imp_ = other.__imp_;
    return *this;
}
runtime_error::~runtime_error() noexcept {}
const char* runtime_error::what() const noexcept { return __imp_.c_str(); }

domain_error::~domain_error() noexcept {}
invalid_argument::~invalid_argument() noexcept {}
length_error::~length_error() noexcept {}
out_of_range::~out_of_range() noexcept {}
range_error::~range_error() noexcept {}
overflow_error::~overflow_error() noexcept {}
underflow_error::~underflow_error() noexcept {}

}  // namespace std
