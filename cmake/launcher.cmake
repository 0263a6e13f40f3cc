# The two ways to start the installed program: the command and the desktop's menu entry. This runs while
# installing, when the prefix is known.

set(prefix $ENV{DESTDIR}${CMAKE_INSTALL_PREFIX})

file(MAKE_DIRECTORY ${prefix}/bin)
file(CREATE_LINK ../lib/quelmor/bin/quelmor ${prefix}/bin/quelmor SYMBOLIC)

# An Exec line is unescaped twice: as a string, and then as a quoted argument.
string(REGEX REPLACE [[(["`$])]] [[\\\\\1]] program ${CMAKE_INSTALL_PREFIX}/bin/quelmor)
string(REPLACE % %% program ${program})

# The entry bears the program's name, by which a desktop matches the window to it.
file(WRITE ${prefix}/share/applications/quelmor.desktop "[Desktop Entry]
Type=Application
Name=Quelmor AI
Comment=Work on confidential documents with AI models
Exec=\"${program}\"
Icon=quelmor
Categories=Office;
StartupNotify=true
")

list(APPEND CMAKE_INSTALL_MANIFEST_FILES
  ${CMAKE_INSTALL_PREFIX}/bin/quelmor ${CMAKE_INSTALL_PREFIX}/share/applications/quelmor.desktop)
