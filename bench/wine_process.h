// Processes the benchmark starts, and their resident memory as Linux sees
// it. Under Wine, bitmap bits and window surfaces live in Unix memory that
// no Windows call reports, so the honest figure is VmRSS in /proc of the
// Wine process that runs the program.
#pragma once

#include <windows.h>

#include <string>

namespace bench {

// A program started with a token of its own on its command line, by which
// its Unix process is found in /proc. Ended and closed with the object.
class StartedProgram {
 public:
  // Starts `path` with `arguments` and the token appended as the last
  // argument (a program that reads its own memory looks itself up by it). With
  // `captureOutput` its standard output goes to a pipe that Output() reads.
  StartedProgram(const std::string& path, const std::string& arguments, bool captureOutput = false);
  ~StartedProgram();
  StartedProgram(const StartedProgram&) = delete;
  StartedProgram& operator=(const StartedProgram&) = delete;

  bool Started() const { return process_.hProcess != nullptr; }
  HANDLE Process() const { return process_.hProcess; }
  // Everything the program wrote until it ended (waits for that).
  std::string Output();
  // The program's resident memory in kilobytes, or -1 when its Unix
  // process cannot be found.
  long ResidentKilobytes();
  void End();

 private:
  PROCESS_INFORMATION process_ = {};
  HANDLE output_ = nullptr;
  std::string token_;
  int unixPid_ = 0;
};

// The Unix process whose command line holds `token`, or 0. Under Wine,
// Z:\proc\self names the Wine server, which opens files for its clients: a
// process finds its own entry this way.
int UnixPidWithToken(const std::string& token);

// VmRSS of a Unix process in kilobytes, or -1.
long ResidentKilobytesOf(int unixPid);

// The full path of this program, and of another in its folder.
std::string ThisProgram();
std::string BesideThisProgram(const char* name);

}  // namespace bench
