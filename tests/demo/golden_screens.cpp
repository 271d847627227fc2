/*
 * Reads an expected screen from its snapshot file and reports a failed load as a test failure
 * instead of letting the exception escape.
 */
#include "golden_screens.h"

#include <zavlin/testing/result.h>
#include <zavlin/testing/snapshot.h>

#include <string>

namespace Zavlin::Testing {

ScreenImage Golden(int columns, int rows, std::string_view name) {
    const std::string path = std::string(ZAVLIN_DEMO_SNAPSHOTS) + "/" + std::to_string(columns) +
                             "x" + std::to_string(rows) + "/" + std::string(name) + ".snap";
    try {
        const Screen screen = LoadSnapshot(path);
        // The size comes from the file, not from the arguments.
        return ScreenImage(screen.Columns(), screen.Rows(), screen.Cells());
    } catch (const Failure& failure) {
        ADD_FAILURE() << "no golden screen \"" << name << "\" for " << columns << "x" << rows
                      << ": " << failure.what();
        // ADD_FAILURE does not end the test, so the caller still gets a blank screen of the
        // requested size.
        return ScreenImage(columns, rows);
    }
}

}  // namespace Zavlin::Testing
