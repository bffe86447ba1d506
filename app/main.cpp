#include "engine/Log.h"

int main() {
    engine::Log::Info("Korvane", "starting");
    return 0;
}
