#pragma once
// CAboutDlg: Help > About. Shows the program's name and version, the
// attribution of the image-processing library it is built on, the memory
// the machine can still give and the free space of the working folder's
// file system, centred over the main window.

#include "platform/framework/Dialog.h"

class CAboutDlg : public CDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 200;
    // The attribution of the image-processing library (name, version,
    // licence notice).
    static constexpr int IDC_LIBRARY = 2211;
    // "%lu KB Free": available physical memory.
    static constexpr int IDC_MEMORY = 2000;
    // "%lu MB Free": free space where the program works.
    static constexpr int IDC_DISK = 2002;
    // "Tracking System".
    static constexpr int IDC_PRODUCT = 2354;
    // The program's version, "%d.%d.%d.%d".
    static constexpr int IDC_VERSION = 2299;

    explicit CAboutDlg(QWidget* parent = nullptr);

    // The attribution text of item 2211.
    static QString LibraryAttribution();

protected:
    bool OnInitDialog() override;

private:
    // Centres the dialog over its owner's window, or on the screen.
    void CenterWindow();
};
