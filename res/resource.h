/*
 * Numeric identifiers of the program's resources: tray icons in the tens, toolbar bitmaps and
 * glyphs in the twenties, the banner at 30.
 */
#pragma once
// Resource identifiers of horalign.exe.
#define IDI_MAINICON 1
#define IDI_TRAY_IDLE 10
#define IDI_TRAY_NOCONN 11
#define IDI_TRAY_UPDATING 12
#define IDB_TOOLBAR_NORMAL 20
#define IDB_TOOLBAR_HOT 21
#define IDB_TOOLBAR_DISABLED 22
#define IDB_LOGO 23
#define IDB_CLOSE_GLYPH 24
#define IDR_BANNER 30
