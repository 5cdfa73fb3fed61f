#pragma once

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>

#include "ClientSession.h"
#include "FormLayout.h"
#include "FormSession.h"
#include "PictureFile.h"
#include "Platform.h"
#include "WebSession.h"

// The program under test: the native build, its Windows twin and its
// browser build.
inline e2e::ProgramFiles Quenstrel() {
  return {QUENSTREL_PROGRAM, QUENSTREL_WINDOWS_PROGRAM, QUENSTREL_WEB_PAGE};
}

inline const e2e::Platform& ThePlatform() { return e2e::Platform::Current(); }

// The picture Image1 shows, read from the program's resources.
inline e2e::RgbImage QuenstrelPicture() {
  return e2e::ReadPictureFile(std::string(QUENSTREL_RESOURCES_DIR) + "/Quenstrel0.bmp");
}

// Each test runs the real program on a virtual display of its own, or as a
// page in a browser of its own, on the platform QUENSTREL_TEST_PLATFORM
// names.
class FormTest : public ::testing::Test {
 protected:
  void SetUp() override { session_ = e2e::StartClientSession(Quenstrel()); }

  void TearDown() override {
    if (HasFailure() && session_) std::cerr << session_->ProgramReport();
  }

  e2e::ClientSession& Session() { return *session_; }
  // The X session, for a case that skips elsewhere (see Platform::runsOnX).
  e2e::FormSession& XSession() {
    auto* session = dynamic_cast<e2e::FormSession*>(session_.get());
    if (!session) throw std::logic_error("the program does not run on an X server here");
    return *session;
  }

  static e2e::RgbImage Picture() { return QuenstrelPicture(); }

 private:
  std::unique_ptr<e2e::ClientSession> session_;
};

// Skips a case that needs the program's X windows or process elsewhere.
#define SKIP_UNLESS_ON_X()                                                    \
  do {                                                                        \
    if (!ThePlatform().runsOnX)                                               \
      GTEST_SKIP() << "on " << ThePlatform().name << " " << ThePlatform().whyNotOnX; \
  } while (false)
