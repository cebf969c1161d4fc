# Empty dependencies file for KorvaneUtil.
# This may be replaced when dependencies are built.
