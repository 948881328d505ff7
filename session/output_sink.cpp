/*
 * Writes session text to the C streams, hands back what a text sink gathered, and passes ostream
 * output on to a sink.
 */
#include "session/output_sink.hpp"

#include <cstdio>

void StandardSink::out(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

void StandardSink::err(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stderr); }

std::string TextSink::take_out() {
    std::string text;
    text.swap(out_text);
    return text;
}

std::string TextSink::take_err() {
    std::string text;
    text.swap(err_text);
    return text;
}

SinkStream::Buffer::int_type SinkStream::Buffer::overflow(int_type c) {
    // With eof there is no character to write; not_eof returns a success value, as eof itself
    // would signal failure.
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char text = traits_type::to_char_type(c);
    sink.out(std::string_view(&text, 1));
    return c;
}

std::streamsize SinkStream::Buffer::xsputn(const char* text, std::streamsize count) {
    sink.out(std::string_view(text, std::size_t(count)));
    return count;
}
