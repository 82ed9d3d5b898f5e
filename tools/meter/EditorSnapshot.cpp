/*
 * Draws the meter's windowless editor once, with the mouse moved out and one tick applied, then
 * saves it as PNG and closes the editor window whether or not the write succeeded.
 */
#include "meter/EditorSnapshot.h"

#include "CLS_QUORVEL.h"
#include "graphics/offline/IGraphicsOffline.h"

std::string SaveEditorSnapshot(CLS_QUORVEL& plugin, const std::string& path) {
    auto* editor = dynamic_cast<IGraphicsOffline*>(plugin.editor);
    if (editor == nullptr) {
        return "the meter has no editor to draw";
    }
    editor->OpenEditorWindow(nullptr);
    editor->MouseLeftWindow();
    editor->Tick();
    const bool written = editor->SavePng(path.c_str());
    editor->CloseEditorWindow();
    return written ? std::string() : "cannot write the picture";
}
