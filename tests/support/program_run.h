// Runs one of the built programs as a user would, from a shell command, and keeps what it said.
#pragma once
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace tf::test {

inline std::string Slurp(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

inline bool HasDisplay() {
  const char* d = std::getenv("DISPLAY");
  return d && *d;
}

struct ProgramRun {
  int status = -1;
  std::string out, err;
  // The summary: the last JSON line of standard output.
  nlohmann::json Summary() const {
    std::string last, line;
    std::istringstream in(out);
    while (std::getline(in, line))
      if (!line.empty() && line[0] == '{') last = line;
    return nlohmann::json::parse(last, nullptr, false);
  }
};

// `env` goes before the command, as NAME=value pairs; the output files are written in `folder`.
inline ProgramRun RunProgram(const std::string& program, const std::string& args, const std::filesystem::path& folder,
                             const std::string& env = "") {
  ProgramRun r;
  const std::string out = (folder / "stdout.txt").string(), err = (folder / "stderr.txt").string();
  const std::string command = env + " \"" + program + "\" " + args + " >\"" + out + "\" 2>\"" + err + "\"";
  const int raw = std::system(command.c_str());
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = Slurp(out);
  r.err = Slurp(err);
  return r;
}

}  // namespace tf::test
