#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <memory>
#include <string>

#include "FormLayout.h"
#include "FormSession.h"
#include "PictureFile.h"
#include "Platform.h"

// The program under test: the native build and its Windows twin.
inline e2e::ProgramFiles Quenstrel() {
  return {QUENSTREL_PROGRAM, QUENSTREL_WINDOWS_PROGRAM};
}

inline const e2e::Platform& ThePlatform() { return e2e::Platform::Current(); }

// Each test runs the real program on a virtual display of its own, on the
// platform QUENSTREL_TEST_PLATFORM names.
class FormTest : public ::testing::Test {
 protected:
  void SetUp() override { session_ = std::make_unique<e2e::FormSession>(Quenstrel()); }

  void TearDown() override {
    if (!HasFailure() || !session_) return;
    if (const auto status = session_->Program().WaitForExit(std::chrono::milliseconds(0)))
      std::cerr << "The program ended with " << *status << "\n";
    const std::string errors = session_->Program().StandardError();
    if (!errors.empty()) std::cerr << "The program's standard error:\n" << errors;
  }

  e2e::FormSession& Session() { return *session_; }

  static e2e::RgbImage Picture() {
    return e2e::ReadPictureFile(std::string(QUENSTREL_RESOURCES_DIR) + "/Quenstrel0.bmp");
  }

 private:
  std::unique_ptr<e2e::FormSession> session_;
};
