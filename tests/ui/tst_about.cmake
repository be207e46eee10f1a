# The test reaches the controls through the generated ui_*.h of the windows library.
set_target_properties(tst_about PROPERTIES AUTOUIC OFF)
