# Fix-up pass over one tolua++ output (cmake -DIN=raw -DOUT=cpp -P this).
# 1. Engine objects are pushed with their static type, not as void*, so the
#    push can take the CCObject view of the object whatever the class layout.
# 2. Every registered function is wrapped by toluafix_guarded, so no C++
#    exception leaves a binding.
file(READ ${IN} text)
string(REPLACE "toluafix_pushccobject(tolua_S,(void*)" "toluafix_pushccobject(tolua_S," text "${text}")
string(REGEX REPLACE "tolua_function\\(tolua_S,(\"[^\"]*\"),([A-Za-z0-9_]+)\\);"
       "tolua_function(tolua_S,\\1,toluafix_guarded<\\2>);" text "${text}")
file(WRITE ${OUT} "${text}")
