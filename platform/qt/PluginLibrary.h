// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <thread>

// One of the program's own libraries that is loaded while it runs rather than when it starts:
// the code behind it pulls in large toolkit libraries that the first frame does not need. The
// library is looked for beside the executable (its real path, so a link to it in another
// folder finds the same place), then by the system loader's own search. It is loaded at most
// once and never unloaded: objects it made may outlive any one caller.
//
// Every call comes from the main thread; only the loading itself may run on a worker.
class TPluginLibrary {
public:
    explicit TPluginLibrary(std::string fileName) : fileName_(std::move(fileName)) {}
    ~TPluginLibrary();
    TPluginLibrary(const TPluginLibrary&) = delete;
    TPluginLibrary& operator=(const TPluginLibrary&) = delete;

    // Starts the load on a worker thread and returns at once; does nothing once a load was
    // started.
    void LoadInBackground();
    // The named entry point, after loading the library now or waiting for the load already
    // under way; nullptr when the library or the entry point is missing.
    void* Resolve(const char* entryPoint);
    // Whether a load was started, for tests.
    bool LoadStarted() const { return started_; }

    // Forgets any load (the library stays mapped) and looks for this file instead. The
    // program never calls it.
    void ResetForTesting(std::string fileName);

private:
    void waitForLoad();

    std::string fileName_;
    std::thread worker_;
    bool started_ = false;
    void* handle_ = nullptr;
};
