#pragma once

#include "graphics/IGraphics.h"

#include <string>

class RasterMemBitmap;

// An editor host without a window, for tests and command-line tools: its caller drives the
// timer ticks, injects mouse and key events at editor coordinates (the IGraphics entry
// points), answers the value prompts, and reads the presented picture or saves it as PNG.
// It is to the editor what IEffectOffline is to the plug-in.
class IGraphicsOffline : public IGraphics {
public:
    // module: where bitmap resources are looked up (on Windows the HMODULE, null for the
    // program itself); elsewhere unused.
    IGraphicsOffline(IEffectBase* plugin, int width, int height, int frameRate = 0,
                     void* module = nullptr);
    ~IGraphicsOffline() override;

    // One timer tick: an answered prompt is applied, the dirty area and the always-repainted
    // area are painted and presented, and a pending wheel gesture counts down.
    void Tick();

    // The open prompt, if any: a text box over a control (param null for a control's own
    // text) with the text it starts with.
    struct Prompt {
        bool open = false;
        IControl* control = nullptr;
        PlugParam* param = nullptr;
        bool compact = false;
        std::string text;
    };
    const Prompt& CurrentPrompt() const { return prompt; }
    // Commits the text (as typed and Return pressed) or cancels the prompt; either takes
    // effect on the next tick.
    void AnswerPrompt(const char* text);
    void CancelPrompt();

    // Everything presented so far, as the window would show it.
    RasterBitmap& Picture();
    bool SavePng(const char* path);
    int PresentCount() const { return presentCount; }
    const Rect& LastPresented() const { return lastPresented; }
    int EditEndCountdown() const { return editEndCountdown; }
    const std::string& LastUrl() const { return lastUrl; }

    // IGraphics window operations.
    bool PresentArea(const Rect& area) override;
    void SetEditorSize(int w, int h) override;
    void EditTextInPlace(IControl* control) override;
    void PromptParamValue(IControl* control, PlugParam* param, bool compact) override;
    void HostProgramFolder(std::string& out) override { out.clear(); }
    void PluginFolder(std::string& out) override { out.clear(); }
    void ChooseFile(std::string& inOut, int, const char*, const char*) override { inOut.clear(); }
    bool ChooseColour(Colour&, const char*) override { return false; }
    bool OpenUrl(const char* url, const char*, const char*, const char*) override;
    int HandleHostWheel(float delta) override;
    void StartEditEndCountdown(int ticks) override { editEndCountdown = ticks; }
    void CancelEditEndCountdown() override { editEndCountdown = 0; }
    void* OpenEditorWindow(void* parent) override;
    void CloseEditorWindow() override;
    void* WindowHandle() override { return windowOpen ? this : nullptr; }
    void HideTooltip() override {}
    RasterBitmap* LoadBitmapResource(int id, const char* name) override;

private:
    enum class PromptAnswer { None, Commit, Cancel };

    void ApplyPromptAnswer();
    void ForgetPrompt();

    void* module;
    bool windowOpen = false;
    int editEndCountdown = 0;
    Prompt prompt;
    PromptAnswer answer = PromptAnswer::None;
    std::string answerText;
    RasterMemBitmap* picture = nullptr;
    int presentCount = 0;
    Rect lastPresented;
    std::string lastUrl;
};
