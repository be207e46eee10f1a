# The test reaches the controls through the generated ui_option.h of the windows library.
set_target_properties(tst_option PROPERTIES AUTOUIC OFF)
