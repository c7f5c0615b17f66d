// The libFuzzer entry of one fuzz target, chosen by HARUMOA_FUZZ_TARGET (the
// function's name in FuzzTargets.h) when the executable is built.

#include "FuzzTargets.h"

#include <QCoreApplication>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    harumoa::fuzz::HARUMOA_FUZZ_TARGET(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    return 0;
}
