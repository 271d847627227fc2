// A text editor window: a menu bar (File: New, Open, Save, Quit; Edit: Undo, Redo, Cut, Copy,
// Paste, Select all), the editor filling the window, and a status bar with the keys that work
// and, at its right, the file's name and the cursor's line and column. Files are read and written
// as UTF-8; New, Open and Quit ask "Save the changes?" while the text has changed since it was last
// saved.
#pragma once

#include <zavlin/controls/text_editor.h>
#include <zavlin/zavlin.h>

#include <deque>
#include <filesystem>
#include <string>

class NotesApp {
  public:
    // The window, with `file` opened when it is given (a file that does not exist yet is
    // created by the first Save).
    NotesApp(Zavlin::Application& application, std::filesystem::path file = {});
    // Shows the window; returns when File > Quit has been confirmed.
    void Run() { window.Show(); }
    const Zavlin::Controls::TextEditor& Editor() const { return editor; }
    bool Modified() const { return modified; }
    const std::filesystem::path& File() const { return file; }

  private:
    bool Load(const std::filesystem::path& path);
    bool Save();
    // "Save the changes?": true when the program may go on (saved, or not wanted).
    bool MayDiscard();
    // Asks for a file's name; empty when cancelled.
    std::filesystem::path AskForFile();
    void ShowStatus();
    // The cursor's column as the screen shows it: wide characters take two, a tab runs to the
    // next tab stop.
    size_t CursorColumn() const;

    Zavlin::Application& app;
    std::filesystem::path file;
    bool modified = false;
    Zavlin::Column layout;
    Zavlin::Window window;
    Zavlin::Controls::MenuBar bar;
    Zavlin::Controls::MenuItem fileEntry{u"File"}, editEntry{u"Edit"};
    Zavlin::Controls::Menu fileMenu, editMenu;
    std::deque<Zavlin::Controls::MenuItem> items;  // the menus' entries
    Zavlin::Controls::TextEditor editor;
    Zavlin::Controls::StatusBar status;
};
