/*
 * Feeds chunks of bytes to a LineSplitter and checks the events that come out, wherever a read
 * happens to break a line. The table test goes through split(), which flattens the events to
 * strings so that a whole case compares in one step. The memory test drives the splitter itself,
 * since it must look at the bytes held between reads.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session/event_queue.hpp"

namespace {

constexpr std::size_t LIMIT = LineSplitter::MAX_LINE_BYTES;

// The events as text: the line itself, "<too long>" or "<end>".
std::vector<std::string> split(const std::vector<std::string>& chunks) {
    LineSplitter splitter;
    std::vector<InputEvent> events;
    // feed() appends to the same vector on each call, so the events keep their order across
    // chunks. finish() has to come last: in "fen\nquit" only the end of the input shows that
    // "quit" is complete.
    for (const std::string& chunk : chunks) splitter.feed(chunk, events);
    splitter.finish(events);
    std::vector<std::string> texts;
    for (const InputEvent& e : events) texts.push_back(e.ended ? "<end>" : e.too_long ? "<too long>" : e.line);
    return texts;
}

// A UCI game of plies moves: the knights out and back, over and over.
std::string long_position(int plies) {
    const char* moves[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
    std::string line = "position startpos moves";
    for (int i = 0; i < plies; ++i) line += std::string(" ") + moves[i % 4];
    return line;
}

TEST(InputLines, CutAtNewlinesOnly) {
    // The head is 23 characters and each ply adds 5, so the line has 23 + 820 * 5 = 4123, just
    // past 4096.
    const std::string game = long_position(820);
    ASSERT_GT(game.size(), 4096u);
    // The NUL case gives its length, 20, because a string built from the bare literal would stop
    // at the NUL. In the case of many reads the limit is passed in the third chunk, and its
    // "setboard" must vanish with the rest of the long line instead of coming out as a command.
    const struct {
        const char* name;
        std::vector<std::string> chunks;
        std::vector<std::string> events;
    } cases[] = {
        {"two lines in one read", {"new\nquit\n"}, {"new", "quit", "<end>"}},
        {"a line over two reads", {"set", "board 8/8 w\n"}, {"setboard 8/8 w", "<end>"}},
        {"an empty line", {"\n"}, {"", "<end>"}},
        {"a last line without its newline", {"fen\nquit"}, {"fen", "quit", "<end>"}},
        {"no input", {}, {"<end>"}},
        {"a NUL ends the line's text", {std::string("fen\0setboard x\nquit\n", 20)}, {"fen", "quit", "<end>"}},
        {"a game of 820 plies", {game + "\n"}, {game, "<end>"}},
        {"a game read a byte at a time",
         [&] {
             std::vector<std::string> bytes;
             for (char c : game + "\ngo\n") bytes.push_back(std::string(1, c));
             return bytes;
         }(),
         {game, "go", "<end>"}},
        {"the longest line", {std::string(LIMIT, 'x') + "\nfen\n"}, {std::string(LIMIT, 'x'), "fen", "<end>"}},
        {"one byte more", {std::string(LIMIT + 1, 'x') + "\nfen\n"}, {"<too long>", "fen", "<end>"}},
        {"too long over many reads, then a line",
         {std::string(LIMIT / 2, ' '), std::string(LIMIT / 2, ' '), "setboard 8/8/8/8/8/8/8/Kk6 w\nfen\n"},
         {"<too long>", "fen", "<end>"}},
        {"too long at the end of the input", {"fen\n", std::string(LIMIT + 5, 'x')}, {"fen", "<too long>", "<end>"}},
    };
    for (const auto& c : cases) EXPECT_EQ(split(c.chunks), c.events) << c.name;
}

// A line without end is dropped as it comes: the splitter's buffer stays
// within reach of the longest line, however much arrives.
TEST(InputLines, EndlessLineHoldsBoundedMemory) {
    LineSplitter splitter;
    std::vector<InputEvent> events;
    const std::string chunk(1 << 16, 'x');
    for (int i = 0; i < 256; ++i) splitter.feed(chunk, events);  // 16 MB
    // Even the "too long" event waits for the newline, so one endless line cannot flood the queue
    // with events.
    EXPECT_TRUE(events.empty());
    EXPECT_LE(splitter.held_bytes(), 2 * LIMIT);
    splitter.feed("\nquit\n", events);
    // The newline closes the whole flood as one event and "quit" is the second. No end event
    // follows, as finish() is not called here.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_TRUE(events[0].too_long);
    EXPECT_EQ(events[1].line, "quit");
}

}  // namespace
