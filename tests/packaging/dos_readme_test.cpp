// SPDX-License-Identifier: MIT
// The DOS zip's README.TXT against the one list of what the DOS programs say
// and end with: every message the loader writes (its msg_ strings), every
// exit status it has (layout.inc's EXIT_ values, with 0 and 1), and the
// README's table of messages and statuses, which users read on this side.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string kRoot = BLOB_SOURCE_DIR;

std::string read_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs of white space (line ends included) as one space, so that a message
// wrapped over lines still reads as one.
std::string flowed(const std::string& text) {
  std::string result;
  for (char c : text) {
    const bool space = c == ' ' || c == '\t' || c == '\r' || c == '\n';
    if (!space) {
      result += c;
    } else if (!result.empty() && result.back() != ' ') {
      result += ' ';
    }
  }
  while (!result.empty() && result.back() == ' ') result.pop_back();
  return result;
}

const std::string& readme() {
  static const std::string text = flowed(read_text(kRoot + "/packaging/dos/README.TXT"));
  return text;
}

// The strings the loader writes, each up to its '$': the db lines of its
// msg_ labels and the db lines that go on from them. The fault line's
// pieces (msg_fault_*, and the fault names) are one message, told by its
// example.
std::vector<std::string> loader_messages() {
  static const std::regex label(R"(^(msg_\w+)\s+db\s+(.*)$)");
  static const std::regex more(R"(^\s+db\s+(.*)$)");
  static const std::regex part(R"('([^']*)'|(\d+))");
  std::vector<std::string> messages;
  for (const auto& entry : fs::directory_iterator(kRoot + "/dos/loader")) {
    if (entry.path().extension() != ".asm") continue;
    std::istringstream lines(read_text(entry.path()));
    std::string line, piece;
    bool in_message = false;
    while (std::getline(lines, line)) {
      std::smatch match;
      std::string operands;
      if (std::regex_match(line, match, label)) {
        in_message = !match[1].str().starts_with("msg_fault_") && !match[1].str().starts_with("msg_name_");
        operands = match[2];
      } else if (in_message && std::regex_match(line, match, more)) {
        operands = match[1];
      } else {
        in_message = false;
        continue;
      }
      if (!in_message) continue;
      for (auto it = std::sregex_iterator(operands.begin(), operands.end(), part); it != std::sregex_iterator(); ++it) {
        if ((*it)[1].matched) {
          const std::string quoted = (*it)[1];
          const size_t end = quoted.find('$');
          piece += quoted.substr(0, end);
          if (end != std::string::npos) {
            if (!flowed(piece).empty()) messages.push_back(flowed(piece));
            piece.clear();
          }
        } else {
          const int code = std::stoi((*it)[2]);
          piece += code == 39 ? '\'' : ' ';  // a quote, or a line end (13, 10)
        }
      }
    }
  }
  return messages;
}

TEST(DosReadme, TellsEveryMessageTheLoaderWrites) {
  const std::vector<std::string> messages = loader_messages();
  ASSERT_GE(messages.size(), 15u) << "the loader's messages were not found";
  for (const std::string& message : messages) {
    // "Not enough extended memory: this program needs $" and the number
    // after it: the pieces between the numbers.
    if (message == "KB.") continue;
    EXPECT_NE(readme().find(message), std::string::npos) << "README.TXT does not tell: " << message;
  }
}

TEST(DosReadme, TellsEveryExitStatus) {
  std::set<int> statuses = {0, 1};
  static const std::regex exit_value(R"(^EXIT_\w+\s+equ\s+(\d+))");
  std::istringstream layout(read_text(kRoot + "/dos/loader/layout.inc"));
  for (std::string line; std::getline(layout, line);) {
    std::smatch match;
    if (std::regex_search(line, match, exit_value)) statuses.insert(std::stoi(match[1]));
  }
  EXPECT_EQ(statuses, (std::set<int>{0, 1, 250, 251, 252}));
  // Each on a line of its own under EXIT STATUS, with DOS's own.
  const std::string raw = read_text(kRoot + "/packaging/dos/README.TXT");
  const size_t section = raw.find("EXIT STATUS");
  ASSERT_NE(section, std::string::npos);
  const std::string table = raw.substr(section);
  for (int status : statuses) {
    EXPECT_TRUE(std::regex_search(table, std::regex("\n +" + std::to_string(status) + " ")))
        << "README.TXT's EXIT STATUS does not list " << status;
  }
  EXPECT_TRUE(std::regex_search(table, std::regex("\n +other +DOS ended the program itself")));
}

TEST(DosReadme, AgreesWithTheReadmesTableOfMessages) {
  // The table under "Everything the loader and the DOS programs say": each
  // message in backquotes, with the reader's lines and the runtime's.
  const std::string markdown = read_text(kRoot + "/README.md");
  const size_t table = markdown.find("| Status | Message |");
  ASSERT_NE(table, std::string::npos);
  const std::string rows = markdown.substr(table, markdown.find("\n\n", table) - table);
  static const std::regex quoted("`([^`]+)`");
  int found = 0;
  for (auto it = std::sregex_iterator(rows.begin(), rows.end(), quoted); it != std::sregex_iterator(); ++it) {
    std::string message = (*it)[1];
    if (message.ends_with("...")) message.resize(message.size() - 3);
    ++found;
    EXPECT_NE(readme().find(flowed(message)), std::string::npos) << "README.TXT does not tell: " << message;
  }
  EXPECT_GE(found, 20);
}

TEST(DosReadme, SaysItRunsUnderVcpiAndDpmi) {
  for (const char* text : {"a DPMI host (HDPMI32", "it runs as the host's 32-bit client",
                           "it enters protected mode through VCPI", "HIMEM.SYS or another XMS driver"}) {
    EXPECT_NE(readme().find(text), std::string::npos) << text;
  }
  EXPECT_EQ(readme().find("Not under a memory manager"), std::string::npos) << "the old word that it does not";
}

}  // namespace
