#pragma once
#include "app/AppOptions.h"

/// Builds the world with the backends the options ask for and runs it; returns the exit code.
int RunPinbloom(const AppOptions& options, const char* argv0);
