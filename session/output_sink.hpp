#pragma once

#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

// Where a session writes its text: lines for standard output (the protocol's
// and the console's answers) and for standard error (debug maps and counts,
// reports of faults). Every line the session writes goes through one sink,
// in the order it is written.
class OutputSink {
  public:
    virtual ~OutputSink() = default;
    virtual void out(std::string_view text) = 0;
    virtual void err(std::string_view text) = 0;
};

// The program's sink: standard output and standard error, each piece written
// as it comes, so that an interface sees a line the moment it is complete.
class StandardSink final : public OutputSink {
  public:
    void out(std::string_view text) override;
    void err(std::string_view text) override;
};

// A test's sink: it keeps what the session wrote, to be read back.
class TextSink final : public OutputSink {
  public:
    void out(std::string_view text) override { out_text.append(text); }
    void err(std::string_view text) override { err_text.append(text); }

    // What was written to standard output since the last take, which clears it.
    std::string take_out();
    std::string take_err();

  private:
    std::string out_text;
    std::string err_text;
};

// A stream over a sink's standard output, for code that writes to an
// ostream (the tools, the hashing check); nothing is held back.
class SinkStream : public std::ostream {
  public:
    explicit SinkStream(OutputSink& target) : std::ostream(&buffer), buffer(target) {}

  private:
    class Buffer : public std::streambuf {
      public:
        explicit Buffer(OutputSink& target) : sink(target) {}

      protected:
        int_type overflow(int_type c) override;
        std::streamsize xsputn(const char* text, std::streamsize count) override;

      private:
        OutputSink& sink;
    };
    Buffer buffer;
};
