# Writes IN to OUT as Windows' own tools read text best: with FILL=ON
# @PROJECT_VERSION@ filled in, CR-LF line ends, and with BOM=ON a UTF-8
# byte-order mark, without which Notepad before Windows 10 reads UTF-8 as the
# ANSI code page.
#   cmake -DIN=... -DOUT=... -DBOM=ON|OFF -DFILL=ON|OFF -DPROJECT_VERSION=... -P windows_text.cmake
file(READ "${IN}" text)
if(FILL)
  string(CONFIGURE "${text}" text @ONLY)
endif()
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
set(mark "")
if(BOM)
  string(ASCII 239 187 191 mark)
endif()
file(WRITE "${OUT}" "${mark}${text}")
