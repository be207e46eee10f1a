# The test reaches the controls through the generated ui_main.h of the windows library.
set_target_properties(tst_projectCommands PROPERTIES AUTOUIC OFF)
