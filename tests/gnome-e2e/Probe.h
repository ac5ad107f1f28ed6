#pragma once
// The tests' probe extension's object on the session bus (probe/extension.js).

const char kProbePath[] = "/io/github/velmora/TestProbe";
const char kProbeInterface[] = "io.github.velmora.TestProbe1";
