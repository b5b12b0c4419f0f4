target_sources(firna PRIVATE
)
