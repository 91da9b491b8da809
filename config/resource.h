// Resource ids of the setup dialog and its string table, shared by the code and the .rc files.
#pragma once

#define IDD_SETUP 101

#define IDC_START_SCORE 1000
#define IDC_PLAYER 1002
#define IDC_CSV_PATH 1003
#define IDC_BROWSE 1004
#define IDC_RANDOM 1005
#define IDC_HIDDEN 1006
#define IDC_FIRST 1007

#define IDS_SELECT_FOLDER 1
#define IDS_NO_FOLDER 10
#define IDS_NO_START_SCORE 11
#define IDS_NO_PLAYER 12
