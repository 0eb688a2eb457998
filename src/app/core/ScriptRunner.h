#pragma once
// Runs a script: one command a line, '#' starts a comment.
//
//   load SCENE | frames N | seconds S
//   key NAME | press PATH | slide PATH VALUE | aim PATH | fire | zoom N
//   call PATH COMPONENT OPERATION [ARG] | set PATH COMPONENT FIELD VALUE | screenshot FILE
//   print PATH COMPONENT FIELD | print-static CLASS FIELD | print-text PATH | print-active PATH
//   print-drawn PATH (on screen this frame) | print-position PATH (in the world)
//   print-time | print-scene | print-hash | pref-print KEY | pref-set-int KEY V | pref-set-str KEY V
//   log-print
//
// What a player does (key, press, slide, aim, fire, zoom) goes into the input record of the
// next frame, as a player's hands would put it there; frames and seconds run frames through
// the program's one frame step. The other commands act between frames, on the spot.
//
// print-hash prints the state hash (platform/StateHash.h): two runs that print the same one
// are in the same state. A print followed by "== VALUE" is an expectation on the printed form
// of the value.
// PATH is "/Root/Child", "@ClassName" (first active object with that component) or "#tag"
// (first active object with that tag), each optionally followed by "/child/names".

#include "platform/Engine.h"

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace tg {

class FrameStep;

class ScriptRunner {
public:
    struct Hooks {
        /// Runs one frame with this input (the window draws it too). Empty: the runner's own
        /// frame step at 1/fps seconds a frame.
        std::function<void(const Input&)> stepFrame;
        /// Saves a picture of the window; empty when there is none.
        std::function<bool(const std::string& file, std::string& error)> screenshot;
    };

    ScriptRunner(Engine& engine, float fps, Hooks hooks, std::ostream& out);
    ~ScriptRunner();

    /// Runs a whole file. Returns 0 when every expectation held, 1 when one failed, 2 when the
    /// script could not go on (unknown command, path, component or field; a file that cannot be read).
    int runFile(const std::string& path);
    /// Runs script text, naming `fileName` in messages.
    int runText(const std::string& text, const std::string& fileName);

    /// Resolves a script path; nullptr with `error` set when there is no such object.
    SceneObject* resolve(const std::string& path, std::string& error) const;

    /// One command of the script vocabulary: its name, its usage line, how many words it takes
    /// (the name included; `maxWords` 0 for a print, which an expectation may follow).
    struct Command {
        const char* name;
        const char* usage;
        std::size_t minWords;
        std::size_t maxWords;
        void (ScriptRunner::*run)(const std::vector<std::string>& words);
    };

private:
    struct Stop {
        std::string message;
    };
    void runLine(const std::string& line);
    void frames(long count);
    Component& component(const std::string& path, const std::string& cls);
    SceneObject& object(const std::string& path);
    /// Prints `label = value` and checks an expectation after the first `printedWords` words.
    void printed(const std::vector<std::string>& words, std::size_t printedWords, const std::string& label,
                 const std::string& value);
    Value parseArg(const std::string& text);

    // The commands, one each.
    void load(const std::vector<std::string>& w);
    void framesCommand(const std::vector<std::string>& w);
    void secondsCommand(const std::vector<std::string>& w);
    void key(const std::vector<std::string>& w);
    void press(const std::vector<std::string>& w);
    void slide(const std::vector<std::string>& w);
    void aim(const std::vector<std::string>& w);
    void fire(const std::vector<std::string>& w);
    void zoom(const std::vector<std::string>& w);
    void call(const std::vector<std::string>& w);
    void set(const std::vector<std::string>& w);
    void print(const std::vector<std::string>& w);
    void printStatic(const std::vector<std::string>& w);
    void printText(const std::vector<std::string>& w);
    void printActive(const std::vector<std::string>& w);
    void printDrawn(const std::vector<std::string>& w);
    void printPosition(const std::vector<std::string>& w);
    void printTime(const std::vector<std::string>& w);
    void printScene(const std::vector<std::string>& w);
    void printHash(const std::vector<std::string>& w);
    void prefPrint(const std::vector<std::string>& w);
    void prefSetInt(const std::vector<std::string>& w);
    void prefSetStr(const std::vector<std::string>& w);
    void logPrint(const std::vector<std::string>& w);
    void screenshot(const std::vector<std::string>& w);

    static const std::vector<Command>& commands();

    Engine& engine_;
    float fps_;
    Hooks hooks_;
    std::unique_ptr<FrameStep> ownStep_;
    std::ostream& out_;
    std::string file_;
    int lineNo_ = 0;
    bool failed_ = false;
    std::size_t logMark_ = 0;
    Input next_;  // the input of the next frame, as the script's player fills it
    std::string rawLine_;
};

/// Splits a line into words; a double-quoted part is one word (quotes kept).
std::vector<std::string> splitScriptWords(const std::string& line);
/// A word without its double quotes (and backslash escapes); other words as they are.
std::string unquoteScriptWord(const std::string& word);

} // namespace tg
