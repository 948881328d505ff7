#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

// A file in the temporary directory holding the given text, removed again
// when the test is done with it. Its name carries a tag drawn once per
// process: test programs started together (several builds' tests run side
// by side) must not write, read or remove one another's files.
class TempFile {
  public:
    explicit TempFile(const std::string& text, const std::string& suffix = ".pgn") {
        static const std::string process_tag =
            std::to_string(std::random_device{}()) + "_" + std::to_string(std::random_device{}());
        static std::atomic<int> serial{0};
        path_ = (std::filesystem::temp_directory_path() /
                 ("tarvold_tools_" + process_tag + "_" + std::to_string(serial++) + suffix))
                    .string();
        std::ofstream out(path_, std::ios::binary);
        out << text;
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    ~TempFile() { std::filesystem::remove(path_); }

    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

inline std::string data_path(const std::string& name) { return std::string(TEST_DATA_DIR) + "/" + name; }

inline std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}
