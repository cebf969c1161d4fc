# Empty dependencies file for KorvaneTbb.
# This may be replaced when dependencies are built.
