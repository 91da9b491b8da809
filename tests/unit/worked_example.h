// The worked example of a match file: two won legs (Tom Reed's at 301, then Ann Hale's), a leg
// without a mark and a leg that no leg-end line closes, for the parser's and its report's tests.
#pragma once

inline constexpr char kWorkedExample[] =
    "Club Night,Tom Reed,,Ann Hale\r\n"
    "any further header text\r\n"
    "\r\n"
    ",301,*301\r\n"
    "1,60,241,45,256\r\n"
    "2,100,141,26,230\r\n"
    "3,(141),0,-,230\r\n"
    "D\r\n"
    "1,81,220,100,201\r\n"
    "2,,220,-201,0\r\n"
    "D\r\n"
    ",501,501\r\n"
    "1,26,475,41,460\r\n"
    "D\r\n"
    "1,60,441,100,401\r\n";
