#pragma once
// Runs a headless script: one command a line, '#' starts a comment.
//
//   load SCENE | frames N | seconds S | key NAME | press PATH | slide PATH VALUE
//   call PATH COMPONENT OPERATION [ARG] | set PATH COMPONENT FIELD VALUE
//   aim PATH | fire | zoom N | screenshot FILE
//   print PATH COMPONENT FIELD | print-static CLASS FIELD | print-text PATH | print-active PATH
//   print-drawn PATH (on screen this frame) | print-position PATH (in the world)
//   print-time | print-scene | pref-print KEY | pref-set-int KEY V | pref-set-str KEY V | log-print
//
// A print followed by "== VALUE" is an expectation on the printed form of the value.
// PATH is "/Root/Child", "@ClassName" (first active object with that component) or "#tag"
// (first active object with that tag), each optionally followed by "/child/names".

#include "platform/Engine.h"

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace tg {

class ScriptRunner {
public:
    struct Hooks {
        /// Runs one frame (the program renders too when it has a window).
        std::function<void()> stepFrame;
        /// Saves a picture of the window; empty when there is none.
        std::function<bool(const std::string& file, std::string& error)> screenshot;
    };

    ScriptRunner(Engine& engine, float fps, Hooks hooks, std::ostream& out);

    /// Runs a whole file. Returns 0 when every expectation held, 1 when one failed, 2 when the
    /// script could not go on (unknown command, path, component or field; a file that cannot be read).
    int runFile(const std::string& path);
    /// Runs script text, naming `fileName` in messages.
    int runText(const std::string& text, const std::string& fileName);

    /// Resolves a script path; nullptr with `error` set when there is no such object.
    SceneObject* resolve(const std::string& path, std::string& error) const;

private:
    struct Stop {
        std::string message;
    };
    void runLine(const std::string& line);
    void frames(long count);
    Component& component(const std::string& path, const std::string& cls);
    void expect(const std::vector<std::string>& words, std::size_t printedWords, const std::string& printed,
                const std::string& value);
    Value parseArg(const std::string& text);
    void queueKey(const std::string& key);

    Engine& engine_;
    float fps_;
    Hooks hooks_;
    std::ostream& out_;
    std::string file_;
    int lineNo_ = 0;
    bool failed_ = false;
    std::size_t logMark_ = 0;
    std::vector<std::string> pendingKeys_;
    std::string rawLine_;
};

/// Splits a line into words; a double-quoted part is one word (quotes kept).
std::vector<std::string> splitScriptWords(const std::string& line);

} // namespace tg
