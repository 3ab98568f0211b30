// The program's resource IDs, shared by Korvane.rc and the front ends.
#pragma once

#define IDD_ABOUTBOX 100
#define IDS_ABOUTBOX 101
#define IDD_KORVANE_DIALOG 102
#define IDR_MAINFRAME 128
#define IDD_SETPATHS 129
#define IDS_PREVIEW 130
#define IDS_UNDO 131

#define IDC_SET 1000
#define IDC_FROM 1001
#define IDC_TO 1002
#define IDC_BROWSE_TO 1003
#define IDC_BROWSE_FROM 1004
#define IDC_CONSOLE 1005
#define IDC_SETPATHS 1006

#define IDM_ABOUTBOX 0x0010
#define IDM_PREVIEW 0x0020
#define IDM_UNDO 0x0030
