# Empty dependencies file for KorvaneAux.
# This may be replaced when dependencies are built.
