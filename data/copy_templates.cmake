cmake_minimum_required(VERSION 3.25)
# Brings the templates of a program folder up to date: copies what changed
# (file(COPY) skips a file whose time stamp is unchanged) and removes forms
# from WordMod/ that are no longer built.
#   cmake -D FROM=<built templates> -D TO=<program folder> -P copy_templates.cmake
file(COPY ${FROM}/ DESTINATION ${TO})
file(GLOB built RELATIVE ${FROM}/WordMod ${FROM}/WordMod/*)
file(GLOB present RELATIVE ${TO}/WordMod ${TO}/WordMod/*)
foreach(name IN LISTS present)
  if(NOT name IN_LIST built)
    file(REMOVE ${TO}/WordMod/${name})
  endif()
endforeach()
