# Included by ctest after the discovered tests: installing and packaging both write the build
# folder's install manifest, so they do not run at the same time.
set_tests_properties(Installation.IntoAPrefixAndRunFromThere Package.DebianPackage
                     PROPERTIES RESOURCE_LOCK sfx_build_folder_install)
